#include "tests/run/licence_model.h"

#include <algorithm>
#include <utility>

namespace {

std::string folded(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return text;
}

// A line shorter than eight characters gives a shorter substr and fails the comparison, as does
// one with a blank before the word.
bool is_licence_line(const std::string& line) {
  return folded(line.substr(0, 8)) == "license ";
}

std::string joined_by_tabs(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\t";
  return text;
}

}  // namespace

const char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string without_byte_order_mark(const std::string& text) {
  return text.rfind(kByteOrderMark, 0) == 0 ? text.substr(3) : text;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '\r' && text[i] != '\n') {
      line += text[i];
      continue;
    }
    // Skipping the line feed makes the pair one line end: "x\r\r\ny" gives "x", "" and "y", since
    // the first carriage return stands alone.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines = split_lines(text);
  lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
  return lines;
}

LicenceModel group_lines(const std::string& input) {
  LicenceModel licence;
  licence.byte_order_mark = without_byte_order_mark(input) != input;
  for (const std::string& line : text_lines(without_byte_order_mark(input))) {
    if (is_licence_line(line)) licence.entries.emplace_back();
    if (licence.entries.empty()) {
      licence.header.push_back(line);
    } else {
      licence.entries.back().push_back(line);
    }
  }
  return licence;
}

void sort_entries(LicenceModel* licence) {
  std::vector<std::pair<std::string, std::vector<std::string>>> keyed;
  for (std::vector<std::string>& entry : licence->entries) {
    keyed.emplace_back(folded(joined_by_tabs(entry)), std::move(entry));
  }
  // std::string compares its bytes as unsigned values.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); i++) licence->entries[i] = std::move(keyed[i].second);
}

std::string structured_text(const LicenceModel& licence) {
  std::string text = licence.byte_order_mark ? kByteOrderMark : "";
  for (const std::string& line : licence.header) text += line + "\r\n";
  for (const std::vector<std::string>& entry : licence.entries) {
    for (const std::string& line : entry) text += line + "\r\n";
  }
  return text;
}

std::string single_line_text(const LicenceModel& licence) {
  std::string text = licence.byte_order_mark ? kByteOrderMark : "";
  for (const std::string& line : licence.header) text += line + "\r\n";
  for (const std::vector<std::string>& entry : licence.entries) {
    text += joined_by_tabs(entry) + "\r\n";
  }
  return text;
}
