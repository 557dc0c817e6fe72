/*
 * Reads JSON values by type without throwing on a mismatch, and prints and parses documents.
 * Output goes through dumpJson, which first lets integralize turn whole floating values into
 * integers; numberText uses the same path, so single numbers and documents print alike.
 */
#include "core/json.h"

#include <cmath>

namespace trundle {

bool isRecord(const Json& v) {
    return v.is_object();
}

bool isFiniteNumber(const Json& v) {
    if (!v.is_number()) return false;
    return std::isfinite(v.get<double>());
}

bool isInteger(const Json& v) {
    if (v.is_number_integer()) return true;
    if (!v.is_number_float()) return false;
    double d = v.get<double>();
    // The finite test is needed because floor(infinity) equals infinity. 5.0 passes and 5.5 does
    // not.
    return std::isfinite(d) && std::floor(d) == d;
}

// The pointer refers into obj, so it must not be used after obj is changed or destroyed. A member
// holding null is still found.
const Json* member(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    return &*it;
}

std::optional<double> numberAt(const Json& obj, std::string_view key) {
    const Json* m = member(obj, key);
    if (!m || !m->is_number()) return std::nullopt;
    return m->get<double>();
}

std::optional<std::string> stringAt(const Json& obj, std::string_view key) {
    const Json* m = member(obj, key);
    if (!m || !m->is_string()) return std::nullopt;
    return m->get<std::string>();
}

std::optional<bool> boolAt(const Json& obj, std::string_view key) {
    const Json* m = member(obj, key);
    if (!m || !m->is_boolean()) return std::nullopt;
    return m->get<bool>();
}

std::string numberText(double v) {
    return dumpJson(Json(v));
}

Json integralize(const Json& v) {
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The bound lies just below 2^53 (about 9.007e15), so the cast is exact and fits 64 bits.
        // 3.0 becomes 3, while 0.5 and 1e16 stay floating.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15) {
            return Json(static_cast<std::int64_t>(d));
        }
        return v;
    }
    if (v.is_array()) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(integralize(e));
        return out;
    }
    if (v.is_object()) {
        Json out = Json::object();
        // Members are added in their original order, which ordered_json keeps.
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = integralize(it.value());
        return out;
    }
    return v;
}

std::string dumpJson(const Json& v, int indent) {
    // With the replace handler, invalid UTF-8 in a string prints as U+FFFD; the default handler
    // would throw.
    return integralize(v).dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> parseJson(std::string_view text, std::string* error) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // A parse error, or a number too large for a double (out_of_range), which must not
        // escape: it would end the program over one odd file.
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace trundle
