/*
 * Turns a finished check result into output text: either one line per problem with a closing
 * summary, or a single JSON document. Both formatters walk the problems in the order the result
 * holds them and share the helpers for paths, severity words and reference links. Problem totals
 * are counted afresh from the list on each call, while the numbers of files and lines come
 * straight from the result.
 */
#include "check/report.h"

#include <cstdio>

#include "check/reference_pages.h"

namespace mavelt {

namespace {

const char* SeverityName(Severity s) {
  switch (s) {
    case Severity::Error:
      return "error";
    case Severity::Warning:
      return "warning";
    case Severity::Note:
      return "note";
  }
  return "";
}

// A slash is added only when the directory lacks one, so "game" and "0.txt" give "game/0.txt". A
// problem without a file is placed on the directory itself.
std::string PathOf(const std::string& gameDir, const std::string& file) {
  if (file.empty()) return gameDir;
  if (gameDir.empty() || gameDir == ".") return file;
  return gameDir.back() == '/' ? gameDir + file : gameDir + "/" + file;
}

std::string Plural(int n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string Summary(const CheckResult& result) {
  const ProblemCounts c = CountProblems(result);
  return Plural(c.errors, "error") + ", " + Plural(c.warnings, "warning") + ", " +
         Plural(c.notes, "note") + " in " + Plural(result.files, "script file") + " (" +
         Plural(result.lines, "line") + ")";
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // Read as unsigned, since a byte of 0x80 or more would otherwise count as negative where char is
  // signed and be escaped as a control character. Such bytes pass through unchanged.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

}  // namespace

ProblemCounts CountProblems(const CheckResult& result) {
  ProblemCounts c;
  for (const Problem& p : result.problems) {
    if (p.severity == Severity::Error) ++c.errors;
    if (p.severity == Severity::Warning) ++c.warnings;
    if (p.severity == Severity::Note) ++c.notes;
  }
  return c;
}

std::string FormatText(const CheckResult& result, const std::string& gameDir) {
  std::string out;
  for (const Problem& p : result.problems) {
    out += PathOf(gameDir, p.file);
    // Without a file, line and column mean nothing, so the line reads "game: error: ...".
    if (!p.file.empty()) out += ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
    out += std::string(": ") + SeverityName(p.severity) + ": " + p.message;
    if (!p.word.empty()) out += " (see " + ReferenceLink(p.word) + ")";
    out += '\n';
  }
  out += "mavelt-check: " + Summary(result) + "\n";
  return out;
}

std::string FormatJson(const CheckResult& result, const std::string& gameDir) {
  std::string out = "{\n  \"problems\": [";
  bool first = true;
  for (const Problem& p : result.problems) {
    out += first ? "\n    {" : ",\n    {";
    first = false;
    out += "\"file\": ";
    // Unlike the text form, a problem without a file gets an empty string here, not the directory.
    AppendJsonString(out, p.file.empty() ? std::string() : PathOf(gameDir, p.file));
    out += ", \"line\": " + std::to_string(p.line) + ", \"column\": " + std::to_string(p.column);
    out += ", \"severity\": \"" + std::string(SeverityName(p.severity)) + "\", \"message\": ";
    AppendJsonString(out, p.message);
    out += ", \"word\": ";
    AppendJsonString(out, p.word);
    out += ", \"reference\": ";
    AppendJsonString(out, p.word.empty() ? std::string() : ReferenceLink(p.word));
    out += "}";
  }
  const ProblemCounts c = CountProblems(result);
  // With no problems the bracket closes at once, giving an empty array.
  out += first ? "],\n" : "\n  ],\n";
  out += "  \"summary\": {\"errors\": " + std::to_string(c.errors) +
         ", \"warnings\": " + std::to_string(c.warnings) +
         ", \"notes\": " + std::to_string(c.notes) +
         ", \"files\": " + std::to_string(result.files) +
         ", \"lines\": " + std::to_string(result.lines) + "}\n}\n";
  return out;
}

}  // namespace mavelt
