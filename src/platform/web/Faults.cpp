#include "platform/web/Faults.hpp"

#include <cerrno>
#include <iostream>
#include <new>
#include <stdexcept>
#include <system_error>

#include "platform/data/Connection.hpp"
#include "platform/data/Texts.hpp"
#include "platform/web/Session.hpp"
#include "platform/web/Texts.hpp"

namespace web {

namespace {

// The phrase with its first letter small, for a text that puts it after another clause. Letters
// of Latin-1 and Latin Extended-A only; a dotted capital I becomes i.
std::string lowerFirst(std::string_view s) {
  std::string out(s);
  if (out.empty()) return out;
  const auto b0 = static_cast<unsigned char>(out[0]);
  if (b0 >= 'A' && b0 <= 'Z') {
    out[0] = static_cast<char>(b0 + 32);
  } else if (out.size() > 1) {
    const auto b1 = static_cast<unsigned char>(out[1]);
    const unsigned cp = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
    if (cp == 0x130) return "i" + out.substr(2);
    unsigned lower = cp;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) lower = cp + 0x20;
    if (cp >= 0x100 && cp <= 0x17F && cp % 2 == 0) lower = cp + 1;
    out[0] = static_cast<char>(0xC0 | (lower >> 6));
    out[1] = static_cast<char>(0x80 | (lower & 0x3F));
  }
  return out;
}

std::string filled(const std::string& text, std::string_view failed) {
  return data::fill(data::fill(text, "What", failed), "what", lowerFirst(failed));
}

bool noSpace(const std::exception& e) {
  const auto* s = dynamic_cast<const std::system_error*>(&e);
  return s && (s->code() == std::errc::no_space_on_device || s->code().value() == EDQUOT);
}

// Codes of the client library (2000 and up) and of the server going away: the database is not there.
bool lost(unsigned code) {
  return (code >= 2000 && code < 3000) || code == 1053 || code == 1927 || code == 4031;
}

}  // namespace

std::string failureMessage(const std::exception& e, std::string_view failed) {
  if (dynamic_cast<const UserError*>(&e)) return e.what();
  if (const auto* d = dynamic_cast<const data::Error*>(&e)) {
    // The data layer's own texts are written for users; the server's and the library's are not.
    if (dynamic_cast<const data::Refusal*>(d)) return e.what();
    std::cerr << failed << ": " << data::detailOf(*d) << "\n";
    if (dynamic_cast<const data::Unreachable*>(d) || lost(d->code())) return data::texts().unreachable;
    if (d->code() != 0) return filled(texts().databaseRefused, failed);
    return filled(texts().serverFault, failed);
  }
  std::cerr << failed << ": " << e.what() << "\n";
  // File errors name paths; a program's own mistake or a lack of memory means nothing to a user.
  // Any other failure is one of the program's own texts.
  if (dynamic_cast<const std::system_error*>(&e))
    return filled(noSpace(e) ? texts().noSpace : texts().serverFault, failed);
  if (dynamic_cast<const std::logic_error*>(&e) || dynamic_cast<const std::bad_alloc*>(&e))
    return filled(texts().serverFault, failed);
  return e.what();
}

void attempt(std::string_view failed, const std::function<void()>& action) {
  try {
    action();
  } catch (const UserError&) {
    throw;
  } catch (const std::exception& e) {
    throw Failure(failureMessage(e, failed));
  }
}

}  // namespace web
