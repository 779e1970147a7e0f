/*
 * Builds the home tab's overview frame and fills it from the database. The constructor lays out a
 * hidden error label, a card of to-do links, an exam card holding a grid and a "no exams" label,
 * and three charts, all created in the initialiser list in the class's declaration order. Yenile
 * reads every figure at once through readOverviewFigures on the session's connection and spreads
 * them over the cards; it runs when the frame raises onReady. A click on a to-do link hands its
 * kind, with the period kept by the last successful read, to onOpenList, which the owner of the
 * frame sets.
 */
#include "overview/GenelBakis.hpp"

#include "overview/OverviewFigures.hpp"
#include "platform/base/Dates.hpp"
#include "platform/web/Faults.hpp"
#include "session/Roles.hpp"
#include "session/data.hpp"

namespace {
web::Panel& card(web::Frame& f, const char* name) {
  auto& p = f.add<web::Panel>(name);
  p.cssClass = "tv-card";
  return p;
}

web::Label& heading(web::Panel& card, const char* name, const char* text) {
  auto& l = card.add<web::Label>(name, text);
  l.heading = 2;
  return l;
}

web::Chart& chart(web::Frame& f, const char* name, web::Chart::Kind kind, const char* labelTitle) {
  auto& c = f.add<web::Chart>(name);
  c.kind = kind;
  c.cssClass = "tv-card";
  c.labelTitle = labelTitle;
  c.valueTitle = "Sayı";
  c.emptyText = "Kayıt yok.";
  return c;
}

std::vector<web::Chart::Row> rows(const std::vector<OverviewFigures::Count>& counts) {
  std::vector<web::Chart::Row> out;
  for (const auto& c : counts) out.push_back({c.label, c.count});
  return out;
}
}  // namespace

TFrmGenelBakis::TFrmGenelBakis(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmGenelBakis"),
      Hata(add<web::Label>("Hata")),
      Yapilacaklar(heading(card(*this, "IslerKarti"), "Yapilacaklar", "Yapılacaklar")),
      SinavBasligi(heading(card(*this, "SinavKarti"), "SinavBasligi", "Önümüzdeki 14 Günün Sınavları")),
      Sinavlar(static_cast<web::Panel*>(SinavBasligi.parent())->add<web::TextGrid>("Sinavlar")),
      SinavYok(static_cast<web::Panel*>(SinavBasligi.parent())
                   ->add<web::Label>("SinavYok", "Önümüzdeki 14 günde sınav yok.")),
      AlanGrafigi(chart(*this, "AlanGrafigi", web::Chart::Kind::Bar, "Alan")),
      SinifGrafigi(chart(*this, "SinifGrafigi", web::Chart::Kind::Pie, "Sınıf düzeyi")),
      SonucGrafigi(chart(*this, "SonucGrafigi", web::Chart::Kind::Bar, "Sonuç")),
      ctx_(ctx) {
  caption = "Genel Bakış";
  cssClass = "tv-overview";
  // Every role sees the centre and follows its links to the lists.
  right = rights::read;
  Hata.cssClass = "tv-error tv-card";
  Hata.visible = false;
  auto& isler = *static_cast<web::Panel*>(Yapilacaklar.parent());
  for (const auto& k : toDoKinds()) {
    // The button's name carries the kind's integer value, so each kind's button gets its own name.
    auto& b = isler.add<web::Button>("Yapilacak" + std::to_string(static_cast<int>(k.kind)));
    b.cssClass = "btn btn-link tv-todo";
    b.onClick = [this, kind = k.kind] { YapilacakClick(kind); };
    YapilacakBaglantilari[k.kind] = &b;
  }
  Sinavlar.accessibleName = SinavBasligi.caption;
  Sinavlar.titles = {"Tarih", "Ders", "Alan", "Dal", "Komisyon"};
  AlanGrafigi.caption = "Alanlara göre aktif öğrenciler";
  SinifGrafigi.caption = "Sınıf düzeyine göre aktif öğrenciler";
  onReady = [this] { Yenile(); };
}

void TFrmGenelBakis::Yenile() {
  // The page goes on without the figures when they cannot be read (the log has why).
  OverviewFigures f;
  // A failed read shows the error and returns before any card is touched, so the cards and donem_
  // keep what the last successful read left in them.
  try {
    f = readOverviewFigures(ctx_.dm().baglanti, base::localToday());
    Hata.visible = false;
  } catch (const std::exception& e) {
    Hata.caption = web::failureMessage(e, "Merkezin rakamları okunamadı");
    Hata.visible = true;
    return;
  }
  for (auto& [kind, link] : YapilacakBaglantilari)
    link->caption = std::string(toDoKind(kind).caption) + ": " + std::to_string(f.toDo.at(kind));
  Sinavlar.cells.clear();
  for (const auto& e : f.exams) Sinavlar.cells.push_back({e.date, e.course, e.field, e.branch, e.commission});
  // Exactly one of the grid and the "no exams" label is shown.
  Sinavlar.visible = !f.exams.empty();
  SinavYok.visible = f.exams.empty();
  AlanGrafigi.rows = rows(f.studentsByField);
  SinifGrafigi.rows = rows(f.studentsByClass);
  SonucGrafigi.rows = rows(f.candidatesByResult);
  // With no candidate period found, period is empty and the caption leaves the period name out.
  SonucGrafigi.caption = f.period.empty() ? "Denklik adayları, sonuca göre"
                                          : "Denklik adayları (" + f.period + " dönemi), sonuca göre";
  // Stays 0 when there are no candidates, and goes to onOpenList as the period.
  donem_ = f.periodId;
}

void TFrmGenelBakis::YapilacakClick(ToDo kind) {
  // Does nothing until the owner sets onOpenList.
  if (onOpenList) onOpenList(kind, donem_);
}
