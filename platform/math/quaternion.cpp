/*
 * Implements rotations as quaternions and the 4x4 matrices built from them. Quaternions are made
 * from directions, blended, and read back as Euler angles; TRS turns one into a matrix together
 * with a translation and scale. Matrices are stored as m[column][row] and multiply column vectors,
 * so the translation sits in m[3]. The quaternion-building functions normalise their results,
 * whereas TRS takes its input as it is.
 */
#include "platform/math/quaternion.h"

namespace fp {

namespace {
// Brings an angle into [0, 360). fmod keeps the sign, so -450 becomes -90 and then 270.
float WrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360 in float; this turns it into 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
}  // namespace

// Returns degrees, each in [0, 360), so a pitch of -30 comes back as 330.
Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix of q = Ry * Rx * Rz; read pitch from the m21 term and the rest around it.
  const Quaternion q = normalized();
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // Row-major entries r[row][col] of the rotation matrix.
  const float r12 = 2.0f * (yz - wx);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  const float sinPitch = Mathf::Clamp(-r12, -1.0f, 1.0f);
  float ex, ey, ez;
  // Beyond a pitch of about 89.92 degrees the four entries used below shrink towards zero, and
  // atan2 would read mostly rounding noise.
  if (std::fabs(sinPitch) < 0.999999f) {
    ex = std::asin(sinPitch);
    const float r02 = 2.0f * (xz + wy), r22 = 1.0f - 2.0f * (xx + yy);
    const float r10 = 2.0f * (xy + wz), r11 = 1.0f - 2.0f * (xx + zz);
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {
    // Gimbal lock: fold roll into yaw.
    ex = sinPitch > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
    const float r00 = 1.0f - 2.0f * (yy + zz), r20 = 2.0f * (xz - wy);
    // Only yaw and roll combined can be recovered here. At pitch 90, yaw 50 and roll 20 come back
    // as yaw 30 and roll 0, the same rotation.
    ey = std::atan2(-r20, r00);
    ez = 0.0f;
  }
  return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

// Builds a rotation that takes +z to forward and +y as near to up as it can. If normalising leaves
// forward without length, there is no direction and the result is identity.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() < 1e-10f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  // A zero up lands here as well. The y axis serves as substitute unless f is within about 26
  // degrees of it; then z does, so the second cross product cannot vanish too.
  if (r.sqrMagnitude() < 1e-10f) {
    // Looking straight along up: any right will do, keep it stable.
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f);
  }
  r = r.normalized();
  Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix; convert to a quaternion.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // The four branches divide by s, four times one quaternion component, and pick a component that
  // is not near zero. No rotation has trace 3, so s = 4 and w = 1. A half turn about x has trace
  // -1 and m00 = 1, so s = 4 and x = 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 a, Vector3 b) {
  Vector3 na = a.normalized(), nb = b.normalized();
  float d = Vector3::Dot(na, nb);
  if (d > 0.999999f) return identity();
  // For opposite vectors the cross product vanishes and any perpendicular axis will do. Right is
  // tried first, then up when `a` itself lies along right.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), na);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), na);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(na, nb);
  // Cross product and 1 + cosine are proportional to the sine and cosine of half the angle, so
  // normalising is enough. At 90 degrees, length 1 and w = 1 become 0.707 each.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

// t is not clamped; values outside 0..1 continue the turn past either end.
Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
  Quaternion b = b0;
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping one makes the blend take the shorter way.
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations would divide by a sine close to zero below, so they are blended
  // linearly.
  if (d > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
  }
  // theta is half the turn between the two. For rotations 90 degrees apart it is 45 degrees, and t
  // = 0.5 gives both weights 0.383 / 0.707 = 0.541.
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Blends the components and normalises, which avoids trigonometry, but the turning speed is not
// constant over t as it is with Slerp.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b0, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = Dot(a, b0) < 0.0f ? Quaternion{-b0.x, -b0.y, -b0.z, -b0.w} : b0;
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

// Turns by at most maxDegrees: 90 degrees apart with a limit of 30 gives t = 1/3, and the min
// stops it overshooting. A negative limit turns away from the target.
Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Also keeps the division below from dividing by zero.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

// Scales first, then rotates, then translates: each of the first three columns is a rotated axis
// times its scale. q must have unit length, or the rotation part is distorted.
Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& q, Vector3 s) {
  Matrix4x4 r;
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[0][1] = 2 * (xy + wz) * s.x;
  r.m[0][2] = 2 * (xz - wy) * s.x;
  r.m[0][3] = 0;
  r.m[1][0] = 2 * (xy - wz) * s.y;
  r.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
  r.m[1][2] = 2 * (yz + wx) * s.y;
  r.m[1][3] = 0;
  r.m[2][0] = 2 * (xz + wy) * s.z;
  r.m[2][1] = 2 * (yz - wx) * s.z;
  r.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
  r.m[2][3] = 0;
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  r.m[3][3] = 1;
  return r;
}

// The product applies b first and this matrix second, so a parent's matrix goes on the left.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k][row] * b.m[c][k];
      r.m[c][row] = sum;
    }
  return r;
}

// With w = 1 the translation column is added, as for points; with w = 0 it drops out, as for
// directions.
Vector4 Matrix4x4::operator*(Vector4 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
          m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.m[c][row] = m[row][c];
  return r;
}

Matrix4x4 Matrix4x4::inverse() const {
  // Cofactor expansion on the flat column-major array.
  const float* a = &m[0][0];
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  // Reuses the four cofactors already computed for one line of the matrix.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // A matrix with almost no determinant gives a default-constructed one. The limit is absolute: a
  // uniform scale of 1e-7 has determinant 1e-21 and already counts as singular.
  if (std::fabs(det) < 1e-20f) return r;
  float* o = &r.m[0][0];
  for (int i = 0; i < 16; ++i) o[i] = inv[i] / det;
  return r;
}

}  // namespace fp
