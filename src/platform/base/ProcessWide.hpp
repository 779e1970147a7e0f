#pragma once
// A value a layer offers for the application to set once, before serving (its texts, its
// colours): one per type for the whole process.

namespace base {

template <class T>
T& processWide() {
  static T value;
  return value;
}

}  // namespace base
