#pragma once
// What a report button asks the runner for: a template, its variables by name, and either one
// statement with its values bound or a driver of drivers/ with typed arguments.
//
//   RaporGoster(ctx, {"SinifListesi", {}, ReportStatement{sql, {sinif}}});
//   RaporGoster(ctx, {"SinavTutanagi", {}, DriverCall{"SinavTutanagi", {.ids = {4, 7}}}});
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/data/Statement.hpp"

namespace web {
class Grid;
}

struct ReportStatement {
  std::string sql;  // `?` places, bound to `params` in order
  std::vector<data::Param> params;
};

// A driver's arguments: each driver reads those it names.
struct DriverArgs {
  std::vector<long long> ids{};                           // exams or candidates, printed in this order
  std::optional<long long> period{};                      // an exam period
  std::optional<long long> teacher{};                     // one coordinator teacher; none: every one
  std::optional<std::chrono::year_month_day> firstDay{};  // the first of `days` days
  int days = 0;
  bool commission = false;  // the commission's signature sheets rather than the invigilators'
};

struct DriverCall {
  std::string driver;  // its name in the registry (drivers/Drivers.cpp)
  DriverArgs args;
};

// A template variable's value: a text, printed as it is, or a flag.
using ReportParameter = std::variant<std::string, bool>;

struct ReportRequest {
  std::string report;  // the template, e.g. "SinifListesi"
  std::map<std::string, ReportParameter> parameters;
  std::variant<ReportStatement, DriverCall> data;
};

// The whole numbers in the first column of a grid's ticked rows, in the grid's order; a cell
// holding anything else is passed over.
std::vector<long long> tickedIds(const web::Grid& grid);
