/*
 * Keeps each session's TUniMainModule inside the session as an attached object, found again by its
 * type.
 */
#include "session/ScreenContext.hpp"

#include <stdexcept>

namespace {
struct MainModuleObject : web::SessionObject {
  explicit MainModuleObject(const Settings& settings) : module(settings) {}
  TUniMainModule module;
};
}  // namespace

ScreenContext ScreenContext::of(web::Session& session) {
  auto* o = session.object<MainModuleObject>();
  if (!o) throw std::logic_error("session without a main module");
  return ScreenContext(session, o->module);
}

// A second call finds the object and keeps the existing module and its connection.
void AttachMainModule(web::Session& session, const Settings& settings) {
  if (session.object<MainModuleObject>()) return;
  session.attach(std::make_unique<MainModuleObject>(settings));
}
