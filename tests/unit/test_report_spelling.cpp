// The printed forms' own texts: every template read whole, misspellings that once went out on
// paper must not come back.
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

// Every text node and attribute value of the template, in document order.
std::vector<std::string> textsOf(const fs::path& file) {
  // A file that fails to load is reported as a test failure and yields no texts, so the scan goes
  // on.
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file(file.c_str())) << file;
  std::vector<std::string> texts;
  struct Walker : pugi::xml_tree_walker {
    std::vector<std::string>* out;
    // Called for each node under the document; keeps text and CDATA content plus every attribute
    // value, and returning true walks on to the next node.
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) out->push_back(node.value());
      for (const auto a : node.attributes()) out->push_back(a.value());
      return true;
    }
  } walker;
  walker.out = &texts;
  doc.traverse(walker);
  return texts;
}

// Each wrong form is searched as a case-sensitive substring of every text, so it is caught inside
// longer words; that is why both capitalizations of one word are listed.
TEST(ReportSpelling, NoTemplatePrintsAKnownMisspelling) {
  // {as it was printed, as it is written}
  const std::vector<std::pair<std::string, std::string>> misspellings{
      {"SIİCIİL", "SİCİL"},
      {"Öcelikle", "Öncelikle"},
      {"doldurulucak", "doldurulacak"},
      {"devamsılık", "devamsızlık"},
      {"sürdürülüyormu", "sürdürülüyor mu"},
      {"BAŞVRU", "BAŞVURU"},
      {"ÇİCELGE", "ÇİZELGE"},
      {"Yinede", "Yine de"},
      {"ORTAKLARINIDA", "ORTAKLARINI DA"},
      {"YADA ", "YA DA "},
      {"Birtanesini", "Bir Tanesini"},
      {"Laboratuar", "Laboratuvar"},
      {"fotograf", "fotoğraf"},
      {"Fotograf", "Fotoğraf"},
      {"NÜFUZ CÜZDANI", "NÜFUS CÜZDANI"},
      {"MUSTAHAKLIK", "MÜSTAHAKLIK"},
      {"PROVİSYON", "PROVİZYON"},
      {"Otuzüç", "Otuz Üç"},
      {"(R )", "(R)"},
      {"Korrdinatör", "Koordinatör"},
      {"Zorunldur", "Zorunludur"},
  };
  std::size_t templates = 0;
  // directory_iterator does not descend into subfolders, and only .xml files count.
  for (const auto& entry : fs::directory_iterator(sourceDir() / "src/reports/templates")) {
    if (entry.path().extension() != ".xml") continue;
    ++templates;
    for (const auto& text : textsOf(entry.path()))
      for (const auto& [wrong, right] : misspellings)
        EXPECT_EQ(text.find(wrong), std::string::npos)
            << entry.path().filename() << ": \"" << wrong << "\" is written \"" << right << "\": " << text;
  }
  // Fails when no template was found, so a moved folder cannot pass the test without checking
  // anything.
  EXPECT_GT(templates, 0u);
}

}  // namespace
