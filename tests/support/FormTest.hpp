#pragma once
// The application's record forms driven in tests: a form opened as its list opens it, and whether
// a save lets other sessions save while it reads its lists again.
#include <string>

#include "platform/data/Connection.hpp"
#include "support/Driver.hpp"

// The modal form F shown in `mode` (1 new, 2 edit) for the record `id`.
template <class F>
F& formuAc(Driver& d, int mode = 1, long long id = 0) {
  auto& f = d.newForm<F>();
  f.mode = mode;
  f.id = static_cast<decltype(f.id)>(id);
  f.showModal();
  return f;
}

// Clicks `button` of the open form with `values` while another connection to `db` write-locks
// `table`, which only the lists read again after the save read. Once that read waits, tells whether
// the named lock `lock` is free; then lets the table go and waits for the click to end.
bool lockFreeWhileTheListIsRead(Driver& d, const data::ConnectionParams& db, const std::string& button,
                                const Driver::Values& values, const std::string& table,
                                const std::string& lock);
