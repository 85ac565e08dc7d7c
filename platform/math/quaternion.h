// Rotations and 4x4 matrices in the game's frame (left-handed, Y up, Z forward).
//
// A positive angle about an axis turns clockwise when looking along the axis from the origin;
// Euler angles are degrees applied Z first, then X, then Y (roll, pitch, yaw).
//
// Sections: Quaternion · Matrix4x4
#pragma once

#include "platform/math/vector.h"

namespace fp {

// ---------------------------------------------------------------------------------------------
// Quaternion: a unit rotation (x, y, z, w).
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // Composition: (a * b) rotates by b first, then by a.
  constexpr Quaternion operator*(const Quaternion& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  // Rotates a vector.
  constexpr Vector3 operator*(Vector3 v) const {
    // t = 2 * cross(q.xyz, v); v' = v + w * t + cross(q.xyz, t)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
  constexpr bool operator==(const Quaternion&) const = default;

  // The rotation by angle degrees about axis.
  static Quaternion AngleAxis(float angle, Vector3 axis) {
    Vector3 n = axis.normalized();
    float half = angle * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
  }
  // Rotation of z degrees about Z, then x about X, then y about Y.
  static Quaternion Euler(float ex, float ey, float ez) {
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

  // The Euler angles (degrees, each in [0, 360)) that Euler() turns back into this rotation.
  Vector3 eulerAngles() const;

  // A rotation whose forward is the given direction and whose up is as close to `up` as it can be.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  // The rotation that turns direction a into direction b.
  static Quaternion FromToRotation(Vector3 a, Vector3 b);

  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees between two rotations.
  static float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::fabs(Dot(a, b));
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
  }
  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
  static constexpr Quaternion Inverse(const Quaternion& q) { return q.Inverse(); }
  Quaternion normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m > 1e-12f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
  }
  // Spherical interpolation with t clamped to [0, 1], the short way round.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear interpolation with t clamped; cheaper than Slerp for small steps.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  // Turns from towards to by at most maxDegrees.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
};

// ---------------------------------------------------------------------------------------------
// Matrix4x4: column-major (m[column][row]), points are columns: p' = M * p.
struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 identity() { return {}; }
  // Translation * rotation * scale.
  static Matrix4x4 TRS(Vector3 t, const Quaternion& r, Vector3 s);
  Matrix4x4 operator*(const Matrix4x4& b) const;
  // Transforms a point (w = 1).
  Vector3 MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
  }
  // Transforms a direction (w = 0).
  Vector3 MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
  }
  Vector4 operator*(Vector4 v) const;
  // General inverse; the identity for a singular matrix.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
};

}  // namespace fp
