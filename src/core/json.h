// JSON conventions shared by every area: what counts as a record, an integer, a finite
// number, and how numbers print. Documents keep member order (ordered_json).
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace trundle {

using Json = nlohmann::ordered_json;

// An object: not an array, not null.
bool isRecord(const Json& v);
// Any JSON number with a finite value.
bool isFiniteNumber(const Json& v);
// A number with an integral value (5.0 counts).
bool isInteger(const Json& v);

// Lenient typed reads: a member of the wrong type reads as absent.
const Json* member(const Json& obj, std::string_view key);
std::optional<double> numberAt(const Json& obj, std::string_view key);
std::optional<std::string> stringAt(const Json& obj, std::string_view key);
std::optional<bool> boolAt(const Json& obj, std::string_view key);

// Text form of a number: integral values without a fraction (3), others in shortest
// round-trip form (0.5).
std::string numberText(double v);
// Integral floating values become integers, recursively, so documents print "3" not "3.0".
Json integralize(const Json& v);
// Serialise with integral numbers printed without a fraction; indent < 0 means compact.
std::string dumpJson(const Json& v, int indent = -1);
// Parse; on failure returns nullopt and sets error to the parser's description.
std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr);

}  // namespace trundle
