#pragma once

// English for the readers' error boxes, so that a report says in words what the quoted box
// means.

#include <string>
#include <string_view>

namespace mavelt {

// What the box with this message (Shift-JIS) means; empty for a box without an explanation.
std::string EnglishOfBox(std::string_view message);

}  // namespace mavelt
