/*
 * Turns a duration text into a positive number, or into nothing when it can't be read. evalTicks
 * hands string values to evalTicksText, which unwraps "${...}", puts a fixed value in place of
 * Math.random(), refuses foreign characters and runs a Parser on the rest. The parser's methods
 * share one read position and go from the loosest operator to the tightest. An empty result from
 * any of them ends the whole parse, as nothing backtracks. Range checks wait until the final value
 * is known.
 */
#include "importer/ticks.h"

#include "core/text.h"

#include <cmath>
#include <string>

namespace trundle {

namespace {

// Deeper nesting is a syntax error: keeps the recursion bounded on hostile input.
constexpr int MAX_NESTING = 200;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Recursive descent over: sum := product (('+'|'-') product)*; product := unary (('*'|'/')
// unary)*; unary := ('+'|'-') unary | power; power := primary ('**' unary)?;
// primary := number | '(' sum ')'. So ** binds tightest and to the right.
class Parser {
  public:
    // Keeps only a view, so the text must outlive the parser. The position is not reset, so a
    // parser serves one run.
    explicit Parser(std::string_view s) : s_(s) {}

    std::optional<double> run() {
        auto v = sum();
        skipBlank();
        // Unread text makes the whole input invalid: "2 3" yields 2 but stops before the 3.
        if (!v || pos_ != s_.size()) return std::nullopt;
        return v;
    }

  private:
    void skipBlank() {
        while (pos_ < s_.size() && isBlank(s_[pos_])) ++pos_;
    }
    // An operator character, refusing "++" and "--" written together.
    bool take(char op) {
        skipBlank();
        if (pos_ >= s_.size() || s_[pos_] != op) return false;
        if ((op == '+' || op == '-') && pos_ + 1 < s_.size() && s_[pos_ + 1] == op) {
            // Returning false alone would only mean "no such operator here", so the flag tells the
            // callers to give up. "1++2" fails, but "1+ +2" is 3.
            failed_ = true;
            return false;
        }
        if (op == '*' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') return false;
        ++pos_;
        return true;
    }
    bool takePower() {
        skipBlank();
        // At the end pos_ equals the size, which compare accepts as an empty piece, so no bounds
        // test is needed.
        if (s_.compare(pos_, 2, "**") != 0) return false;
        pos_ += 2;
        return true;
    }

    std::optional<double> sum() {
        auto left = product();
        // Looping instead of recursing groups to the left: 10-4-3 is 6-3, which gives 3.
        while (left && !failed_) {
            if (take('+')) {
                auto r = product();
                if (!r) return std::nullopt;
                *left += *r;
            } else if (take('-')) {
                auto r = product();
                if (!r) return std::nullopt;
                *left -= *r;
            } else {
                break;
            }
        }
        if (failed_) return std::nullopt;
        return left;
    }

    // Division by zero is not stopped here. It yields an infinity or NaN that evalTicksText
    // refuses if it reaches the result.
    std::optional<double> product() {
        auto left = unary();
        while (left && !failed_) {
            if (take('*')) {
                auto r = unary();
                if (!r) return std::nullopt;
                *left *= *r;
            } else if (take('/')) {
                auto r = unary();
                if (!r) return std::nullopt;
                *left /= *r;
            } else {
                break;
            }
        }
        if (failed_) return std::nullopt;
        return left;
    }

    std::optional<double> unary() {
        // Parentheses, signs and exponents all recurse through this method, so one counter bounds
        // them all. Returning without the decrement does no harm because the parse is over.
        if (++depth_ > MAX_NESTING) return std::nullopt;
        std::optional<double> v;
        if (take('+')) {
            v = unary();
        } else if (take('-')) {
            v = unary();
            // The sign applies after the power: -2**2 is -(2**2), which gives -4.
            if (v) *v = -*v;
        } else if (!failed_) {
            v = power();
        }
        --depth_;
        if (failed_) return std::nullopt;
        return v;
    }

    std::optional<double> power() {
        auto base = primary();
        if (!base) return std::nullopt;
        if (takePower()) {
            // Reading the exponent with unary() allows a sign, so 2**-1 is 0.5, and groups to the
            // right: 2**3**2 is 2**9, which gives 512.
            auto exponent = unary();
            if (!exponent) return std::nullopt;
            return std::pow(*base, *exponent);
        }
        return base;
    }

    std::optional<double> primary() {
        skipBlank();
        if (pos_ >= s_.size()) return std::nullopt;
        if (s_[pos_] == '(') {
            ++pos_;
            auto v = sum();
            skipBlank();
            if (!v || pos_ >= s_.size() || s_[pos_] != ')') return std::nullopt;
            ++pos_;
            return v;
        }
        return number();
    }

    // Decimal literals: digits with an optional fraction, or a fraction alone; no leading
    // zero before further digits (08 is invalid).
    std::optional<double> number() {
        std::size_t start = pos_;
        std::size_t intDigits = 0;
        while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_, ++intDigits;
        if (intDigits > 1 && s_[start] == '0') return std::nullopt;
        std::size_t fracDigits = 0;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_, ++fracDigits;
        }
        // Refuses a lone "." but lets "5." and ".5" through.
        if (intDigits == 0 && fracDigits == 0) return std::nullopt;
        // The copy ends the text right after the literal, since strtod needs a terminator and the
        // view has none.
        return std::strtod(std::string(s_.substr(start, pos_ - start)).c_str(), nullptr);
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    bool failed_ = false;
};

}  // namespace

std::optional<double> evalTicksText(std::string_view raw) {
    std::string trimmed = trimSpace(raw);
    // The minimum of 3 covers "${" and "}" themselves. "${40}" has 5 characters, so 2 are taken
    // from index 2, giving "40".
    std::string text =
        trimmed.size() >= 3 && trimmed.compare(0, 2, "${") == 0 && trimmed.back() == '}'
            ? trimmed.substr(2, trimmed.size() - 3)
            : std::string(raw);
    // A parenthesised value keeps the call's meaning next to other tokens (2Math.random() stays
    // invalid instead of reading as 20.5).
    static const std::string call = "Math.random()";
    // The step of 5 is the length of "(0.5)". "40+Math.random()*20" becomes "40+(0.5)*20" and
    // evaluates to 50, the same on every run.
    for (std::size_t at = 0; (at = text.find(call, at)) != std::string::npos; at += 5)
        text.replace(at, call.size(), "(0.5)");
    // Must follow the replacement, or the letters of Math.random() would be refused here.
    for (char c : text) {
        if (!isDigit(c) && !isBlank(c) && c != '+' && c != '-' && c != '*' && c != '/' &&
            c != '(' && c != ')' && c != '.')
            return std::nullopt;
    }
    auto v = Parser(text).run();
    if (!v || !std::isfinite(*v) || *v <= 0) return std::nullopt;
    return v;
}

std::optional<double> evalTicks(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return evalTicksText(value.get_ref<const std::string&>());
}

}  // namespace trundle
