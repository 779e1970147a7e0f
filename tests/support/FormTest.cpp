/*
 * Checks against MySQL whether a named lock is free while a save re-reads its lists. Another
 * connection write-locks the table, the click runs on its own thread, and the process list is
 * polled until that re-read blocks.
 */
#include "support/FormTest.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

bool lockFreeWhileTheListIsRead(Driver& d, const data::ConnectionParams& db, const std::string& button,
                                const Driver::Values& values, const std::string& table,
                                const std::string& lock) {
  data::Connection diger(db);
  diger.run("LOCK TABLES " + table + " WRITE");
  std::thread click([&] { d.click(button, values); });
  bool waiting = false;
  // The loop polls at most 1000 times, 10 ms apart, so it gives up after about ten seconds.
  for (int i = 0; i < 1000 && !waiting; ++i) {
    waiting = diger
                  .run("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB='" + db.database +
                       "' AND STATE LIKE 'Waiting for table%' AND INFO LIKE '%" + table + "%'")
                  .rows[0][0] != "0";
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool free = waiting && diger.run("SELECT IS_FREE_LOCK('" + lock + "')").rows[0][0] == "1";
  // The table is unlocked before joining; otherwise the blocked click never ends and join hangs.
  diger.run("UNLOCK TABLES");
  click.join();
  EXPECT_TRUE(waiting) << "the list was not read again behind " << table;
  return free;
}
