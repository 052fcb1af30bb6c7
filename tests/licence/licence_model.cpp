#include "tests/licence/licence_model.h"

#include <algorithm>
#include <utility>

namespace {

std::string folded(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return text;
}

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

bool is_comment(const std::string& line) {
  size_t first = line.find_first_not_of(" \t");
  return first != std::string::npos && line[first] == '#';
}

LicenceModel group_lines(const std::string& input) {
  LicenceModel licence;
  licence.byte_order_mark = without_byte_order_mark(input) != input;
  std::vector<std::string> lines = text_lines(without_byte_order_mark(input));
  auto first_licence = std::find_if(lines.begin(), lines.end(), is_licence_line);
  licence.header.assign(lines.begin(), first_licence);
  std::vector<std::string> run;  // comment lines waiting to see what comes below them
  for (auto line = first_licence; line != lines.end(); ++line) {
    if (is_licence_line(*line)) {
      licence.entries.push_back({run, {*line}});
      run.clear();
    } else if (is_comment(*line)) {
      run.push_back(*line);
    } else {
      std::vector<std::string>& entry = licence.entries.back().lines;
      entry.insert(entry.end(), run.begin(), run.end());
      entry.push_back(*line);
      run.clear();
    }
  }
  licence.closing = run;
  bool others_commented = std::any_of(
      licence.entries.begin() + std::min<size_t>(1, licence.entries.size()), licence.entries.end(),
      [](const ModelEntry& entry) { return !entry.comments.empty(); });
  while (others_commented && !licence.header.empty() && is_comment(licence.header.back())) {
    licence.entries[0].comments.insert(licence.entries[0].comments.begin(), licence.header.back());
    licence.header.pop_back();
  }
  return licence;
}

void sort_entries(LicenceModel* licence) {
  std::vector<std::pair<std::string, ModelEntry>> keyed;
  for (ModelEntry& entry : licence->entries) {
    keyed.emplace_back(folded(joined_by_tabs(entry.lines)), std::move(entry));
  }
  // std::string compares its bytes as unsigned values.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); i++) licence->entries[i] = std::move(keyed[i].second);
}

namespace {

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

std::string structured_text(const LicenceModel& licence) {
  std::string text = licence.byte_order_mark ? kByteOrderMark : "";
  text += crlf_lines(licence.header);
  for (const ModelEntry& entry : licence.entries) {
    text += crlf_lines(entry.comments) + crlf_lines(entry.lines);
  }
  return text + crlf_lines(licence.closing);
}

std::string single_line_text(const LicenceModel& licence) {
  std::string text = licence.byte_order_mark ? kByteOrderMark : "";
  text += crlf_lines(licence.header);
  for (const ModelEntry& entry : licence.entries) {
    text += crlf_lines(entry.comments) + joined_by_tabs(entry.lines) + "\r\n";
  }
  return text + crlf_lines(licence.closing);
}
