/*
 * Gives a filled required input its required colour, and enables or disables a control and all its
 * descendants.
 */
#include "common/Girdiler.hpp"

void ZorunluRenkDuzelt(web::Control& c, bool dolu) {
  if (dolu) c.color = renk::Zorunlu();
}

void etkinlestir(web::Control& c, bool on) {
  c.enabled = on;
  for (auto& child : c.children()) etkinlestir(*child, on);
}
