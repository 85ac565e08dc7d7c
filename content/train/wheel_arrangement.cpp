#include "content/train/wheel_arrangement.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace fp::content {

namespace {

// Whyte notation: wheel counts (always even) between dashes, an optional T for a tank engine.
bool ParseWhyte(std::string_view text, WheelArrangement& out) {
  if (!text.empty() && text.back() == 'T') text.remove_suffix(1);
  std::vector<int> wheels;
  int value = -1;
  for (char ch : text) {
    if (std::isdigit(static_cast<unsigned char>(ch))) {
      value = (value < 0 ? 0 : value * 10) + (ch - '0');
    } else if (ch == '-' && value >= 0) {
      wheels.push_back(value);
      value = -1;
    } else {
      return false;
    }
  }
  if (value < 0) return false;
  wheels.push_back(value);
  if (wheels.size() < 3) return false;
  for (int w : wheels)
    if (w % 2 != 0 || w > 16) return false;
  out.Rods = true;
  out.Groups.clear();
  for (size_t i = 0; i < wheels.size(); ++i) {
    const bool driving = i > 0 && i + 1 < wheels.size();
    if (wheels[i] == 0) continue;
    out.Groups.push_back({wheels[i] / 2, driving ? wheels[i] / 2 : 0});
  }
  return true;
}

// One truck of the UIC notation: letters count driven axles (B two, C three; an o means each has
// its own motor), digits count carrying axles ("A1A" is three axles, two of them driven); no
// truck carries more than three idle axles in a row.
bool ParseTruck(std::string_view token, AxleGroup& out) {
  out = {0, 0};
  for (char ch : token) {
    if (ch >= 'A' && ch <= 'F') {
      out.Axles += ch - 'A' + 1;
      out.Powered += ch - 'A' + 1;
    } else if (ch >= '1' && ch <= '3') {
      out.Axles += ch - '0';
    } else if (ch != 'o' && ch != '\'') {
      return false;
    }
  }
  return out.Axles > 0;
}

}  // namespace

int WheelArrangement::Axles() const {
  int n = 0;
  for (const AxleGroup& g : Groups) n += g.Axles;
  return n;
}

int WheelArrangement::PoweredAxles() const {
  int n = 0;
  for (const AxleGroup& g : Groups) n += g.Powered;
  return n;
}

WheelArrangement ParseWheelArrangement(std::string_view wheel, int cars) {
  // The leading car of a unit written car by car, without what follows the arrangement
  // ("per car").
  if (const size_t join = wheel.find(" + "); join != std::string_view::npos) {
    wheel = wheel.substr(0, join);
    cars = 1;
  }
  if (const size_t space = wheel.find(' '); space != std::string_view::npos) wheel = wheel.substr(0, space);
  WheelArrangement out;
  if (ParseWhyte(wheel, out)) return out;
  std::string token;
  bool ok = !wheel.empty();
  for (size_t i = 0; i <= wheel.size() && ok; ++i) {
    if (i == wheel.size() || wheel[i] == '-' || wheel[i] == '+') {
      AxleGroup group;
      ok = ParseTruck(token, group);
      out.Groups.push_back(group);
      token.clear();
    } else {
      token += wheel[i];
    }
  }
  if (!ok) return {false, {{2, 2}, {2, 2}}};
  if (cars > 1 && out.Groups.size() > 2) out.Groups.resize(2);
  return out;
}

}  // namespace fp::content
