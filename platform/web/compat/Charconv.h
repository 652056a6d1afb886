// The floating-point std::to_chars and std::from_chars that emscripten 3.1.6's libc++ (13)
// lacks, over the C library's correctly rounded printf and strtod. The shortest forms search
// the fewest significant digits that read back as the same value, as the standard asks.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

namespace __sniper_chars {

// A float has its own parser: reading with strtod and then narrowing rounds twice and can land on
// a neighbouring float, which would spoil the read-back test in Shortest.
template <class T>
T Read(const char* text, char** end) {
  if constexpr (is_same_v<T, float>) {
    return strtof(text, end);
  } else {
    return strtod(text, end);
  }
}

// The fewest significant digits of value (no sign) that read back as it, and the decimal
// exponent of the first one.
template <class T>
void Shortest(T value, string& digits, int& exponent) {
  // Nine significant digits are enough to tell any two floats apart, and 17 any two doubles, so
  // the last pass is sure to read back and the search can end there.
  constexpr int kMost = is_same_v<T, float> ? 9 : 17;
  char text[64];
  for (int precision = 1; precision <= kMost; ++precision) {
    // %e puts one digit before the point, so precision - 1 decimals make precision significant
    // digits. For 0.1f the first pass prints 1e-01, which already reads back equal and leaves the
    // digit 1 with exponent -1.
    snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
    if (Read<T>(text, nullptr) == value || precision == kMost) {
      break;
    }
  }
  const char* e = strchr(text, 'e');
  digits.clear();
  for (const char* c = text; c != e; ++c) {
    if (*c != '.') {
      digits += *c;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  exponent = atoi(e + 1);
}

// Places the point by the exponent of the first digit. Digits 125 give 0.00125 for exponent -3,
// 12500 for exponent 4 and 12.5 for exponent 1.
inline string FixedText(const string& digits, int exponent) {
  const int count = static_cast<int>(digits.size());
  if (exponent < 0) {
    return "0." + string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  if (exponent >= count - 1) {
    return digits + string(static_cast<size_t>(exponent - count + 1), '0');
  }
  return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
         digits.substr(static_cast<size_t>(exponent + 1));
}

// The exponent gets its sign and at least two figures, as in printf: digit 1 with exponent -7
// becomes 1e-07, and a lone digit gets no point.
inline string ScientificText(const string& digits, int exponent) {
  string text = digits.substr(0, 1);
  if (digits.size() > 1) {
    text += "." + digits.substr(1);
  }
  char tail[16];
  snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+',
           exponent < 0 ? -exponent : exponent);
  return text + tail;
}

inline to_chars_result Put(char* first, char* last, const string& text) {
  if (static_cast<ptrdiff_t>(text.size()) > last - first) {
    return {last, errc::value_too_large};
  }
  memcpy(first, text.data(), text.size());
  return {first + text.size(), errc{}};
}

// inf, nan and zero as the standard spells them; false for any other value.
template <class T>
bool Special(T value, string& text) {
  if (isnan(value)) {
    text = signbit(value) ? "-nan" : "nan";
  } else if (isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else if (value == 0) {
    text = signbit(value) ? "-0" : "0";
  } else {
    return false;
  }
  return true;
}

// The sign is taken off before the digit search and put back after it. The shorter notation wins
// and a tie goes to fixed: 10000 stays as it is against 1e+04, while 100000 becomes 1e+05.
template <class T>
to_chars_result ToChars(char* first, char* last, T value, bool fixedOnly) {
  string text;
  if (!Special(value, text)) {
    string digits;
    int exponent = 0;
    Shortest(fabs(value), digits, exponent);
    const string fixed = FixedText(digits, exponent);
    const string scientific = ScientificText(digits, exponent);
    text = (signbit(value) ? "-" : "") +
           (fixedOnly || fixed.size() <= scientific.size() ? fixed : scientific);
  }
  return Put(first, last, text);
}

template <class T>
from_chars_result FromChars(const char* first, const char* last, T& value) {
  const char* at = first;
  if (at != last && *at == '-') {
    ++at;
  }
  // No sign but the minus, no blanks, no hexadecimal: what strtod would take and the
  // standard's general format does not.
  if (at == last || !(isdigit(static_cast<unsigned char>(*at)) || *at == '.' || *at == 'i' ||
                      *at == 'I' || *at == 'n' || *at == 'N')) {
    return {first, errc::invalid_argument};
  }
  // strtod needs a terminated string and the caller's range need not end in a null, so it reads a
  // copy.
  string text(first, last);
  // 0x1F is cut to 0, so strtod reads zero and stops at the x instead of taking the hexadecimal
  // number.
  if (at + 1 < last && at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
    text.resize(static_cast<size_t>(at - first) + 1);
  }
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an older ERANGE would
  // be mistaken for this one.
  errno = 0;
  const T read = Read<T>(text.c_str(), &end);
  if (end == text.c_str()) {
    return {first, errc::invalid_argument};
  }
  const char* stop = first + (end - text.c_str());
  // ERANGE may also be set for a subnormal result, which is still a usable value, so just overflow
  // to infinity and underflow to zero are refused. Each error return leaves value as it was.
  if (errno == ERANGE && (isinf(read) || read == 0)) {
    return {stop, errc::result_out_of_range};
  }
  value = read;
  return {stop, errc{}};
}

}  // namespace __sniper_chars

inline to_chars_result to_chars(char* first, char* last, double value) {
  return __sniper_chars::ToChars(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  return __sniper_chars::ToChars(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  return __sniper_chars::ToChars(first, last, value, format == chars_format::fixed);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
  return __sniper_chars::ToChars(first, last, value, format == chars_format::fixed);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  string text;
  // Zero passes Special too but still goes to printf, so that it gets its decimals: 0 in fixed
  // form with precision 2 is 0.00. inf and nan keep Special's spelling.
  if (!__sniper_chars::Special(value, text) || value == 0) {
    char buffer[512];
    snprintf(buffer, sizeof buffer, format == chars_format::fixed ? "%.*f" : "%.*e", precision,
             value);
    text = buffer;
  }
  return __sniper_chars::Put(first, last, text);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format,
                                int precision) {
  return to_chars(first, last, static_cast<double>(value), format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return __sniper_chars::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return __sniper_chars::FromChars(first, last, value);
}

}  // namespace std
