#pragma once
// The work the centre has to do, as the home tab counts it and the lists show it. Each kind is one
// condition on the list's own statement (the aliases of OgrenciListesiSecimi: a the student,
// d the workplace, e the master, f the coordinator; of DenklikListesiSecimi: a the candidate), so
// that a count and the list it opens always agree.
#include <chrono>
#include <span>
#include <vector>

#include "platform/data/Statement.hpp"

enum class ToDo { NoWorkplace, NoMaster, NoCoordinator, InsuranceEnding, NoNumber };

struct ToDoKind {
  ToDo kind;
  const char* caption;    // "İşletmesi olmayan öğrenciler"
  const char* condition;  // SQL; the insurance one has two places, its first and last day
  bool student;           // on the student list; else on the candidate list of the current period
};

// Every kind, in the order the home tab shows them.
std::span<const ToDoKind> toDoKinds();
const ToDoKind& toDoKind(ToDo kind);
// The values of the condition's places on `today`.
std::vector<data::Param> toDoParams(ToDo kind, std::chrono::year_month_day today);
