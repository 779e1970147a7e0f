#pragma once
// Readies the report engine before the first report is asked for: the font configuration, the
// fonts the reports use and their embedding into a PDF otherwise cost the first report alone.
#include <string>
#include <vector>

namespace report {

// Lays out and writes a small document in each of `families`, plain, bold and italic, and
// throws the file away. Errors are swallowed: a report would meet (and report) them anyway.
void warmUp(const std::vector<std::string>& families = {"Liberation Sans", "Liberation Serif"});

}  // namespace report
