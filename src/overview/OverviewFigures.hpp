#pragma once
// The figures of the home tab, read afresh by a few aggregate statements: the active apprentices
// by field and by class level, the candidates of the current period by result, the exams of the
// next 14 days with their commission, and how many records each piece of work to do concerns.
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "common/WorkToDo.hpp"
#include "platform/data/Connection.hpp"

struct OverviewFigures {
  struct Count {
    std::string label;
    long long count = 0;
  };
  std::vector<Count> studentsByField, studentsByClass, candidatesByResult;
  long long periodId = 0;  // the current period of the candidates; 0 when there is none
  std::string period;      // its name
  struct Exam {
    std::string date, course, field, branch, commission;
  };
  std::vector<Exam> exams;  // in the order they are held
  std::map<ToDo, long long> toDo;
};

// The days ahead whose exams are listed, today included.
inline constexpr int overviewExamDays = 14;

// The statements with their values bound, in the order readOverviewFigures runs them.
std::vector<std::string> overviewStatements(data::Connection& connection, std::chrono::year_month_day today);
OverviewFigures readOverviewFigures(data::Connection& connection, std::chrono::year_month_day today);
