// A small 3-D vector for the demo renderer.
#pragma once
#include <cmath>

namespace pack {

// Vector and rotation arithmetic on plain values: operators take their operands and return new
// ones, changing nothing in place. A rotation is kept as rows, so applying it to a vector is three
// dot products, and the product of two rotations is built from the same dot products.
struct vec3 {
    double x = 0, y = 0, z = 0;
};

inline vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline vec3 operator-(vec3 a) { return {-a.x, -a.y, -a.z}; }
inline vec3 operator*(vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline vec3 operator*(double s, vec3 a) { return a * s; }
inline double dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(vec3 a) { return std::sqrt(dot(a, a)); }
// The length must not be zero: 1.0 / 0 is infinite, and zero times that gives NaN components.
inline vec3 normalised(vec3 a) { return a * (1.0 / length(a)); }

// A rotation as its three rows.
struct rotation {
    vec3 row_x{1, 0, 0}, row_y{0, 1, 0}, row_z{0, 0, 1};
};

inline vec3 operator*(const rotation& r, vec3 v) { return {dot(r.row_x, v), dot(r.row_y, v), dot(r.row_z, v)}; }

// For a pure rotation the transpose is also the inverse, so transposed(r) * (r * v) gives back v,
// up to rounding.
inline rotation transposed(const rotation& r)
{
    return {{r.row_x.x, r.row_y.x, r.row_z.x}, {r.row_x.y, r.row_y.y, r.row_z.y}, {r.row_x.z, r.row_y.z, r.row_z.z}};
}

inline rotation operator*(const rotation& a, const rotation& b)
{
    // The rows of bt are the columns of b, which lets each entry be a row-by-column dot product.
    // The result applies b first: (a * b) * v equals a * (b * v).
    const rotation bt = transposed(b);
    return {{dot(a.row_x, bt.row_x), dot(a.row_x, bt.row_y), dot(a.row_x, bt.row_z)},
            {dot(a.row_y, bt.row_x), dot(a.row_y, bt.row_y), dot(a.row_y, bt.row_z)},
            {dot(a.row_z, bt.row_x), dot(a.row_z, bt.row_y), dot(a.row_z, bt.row_z)}};
}

}  // namespace pack
