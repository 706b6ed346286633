#include "demo_animation.h"

#include "exact_math.h"
#include "vector3.h"

#include <algorithm>
#include <cmath>

namespace pack {

namespace {

// The ring: a torus of radius ring_radius around the object's y axis, tube
// radius tube_radius. It tumbles about the object's x axis, half a turn over
// the twelve frames; a half turn about that axis maps the ring, and its 12 by
// 4 chequer, onto itself.
constexpr double ring_radius = 1.0;
constexpr double tube_radius = 0.4;
constexpr double bound_radius = ring_radius + tube_radius + 0.02;
constexpr double floor_height = -1.55;
constexpr double tile_size = 1.0;

// The display shows 320 x 200 at 4:3, so a pixel is 1.2 times as tall as it
// is wide; the camera's field is set for that, to keep the ring round there.
constexpr double pixel_aspect = 1.2;
constexpr int samples_per_side = 4;  // 16 rays a pixel

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

rotation about_x(double a)
{
    const double c = exact::cosine(a), s = exact::sine(a);
    return {{1, 0, 0}, {0, c, -s}, {0, s, c}};
}
rotation about_y(double a)
{
    const double c = exact::cosine(a), s = exact::sine(a);
    return {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
}
rotation about_z(double a)
{
    const double c = exact::cosine(a), s = exact::sine(a);
    return {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
}

double degrees(double d) { return d * exact::pi / 180.0; }

struct ray {
    vec3 origin, direction;  // direction of length 1
};

struct scene {
    vec3 ring_centre{0.0, 0.0, 0.0};
    rotation world_to_ring;  // world direction -> ring's own axes
    vec3 light = normalised(vec3{-0.6, 0.85, -0.5});
    vec3 camera{0.0, 0.7, -4.9};
};

vec3 to_ring(const scene& s, vec3 world_point) { return s.world_to_ring * (world_point - s.ring_centre); }

double ring_distance(vec3 p)
{
    const double around = std::sqrt(p.x * p.x + p.z * p.z) - ring_radius;
    return std::sqrt(around * around + p.y * p.y) - tube_radius;
}

// Entry and exit distances of a ray through the ring's bounding sphere.
bool through_bound(const scene& s, const ray& r, double& near, double& far)
{
    const vec3 o = r.origin - s.ring_centre;
    const double b = dot(o, r.direction), c = dot(o, o) - bound_radius * bound_radius;
    const double disc = b * b - c;
    if (disc <= 0) return false;
    const double root = std::sqrt(disc);
    near = std::max(0.0, -b - root);
    far = -b + root;
    return far > 0;
}

// Sphere tracing: the distance is exact, so every step is safe.
bool hit_ring(const scene& s, const ray& r, double& t)
{
    double near, far;
    if (!through_bound(s, r, near, far)) return false;
    t = near;
    for (int step = 0; step < 200 && t < far; ++step) {
        const double d = ring_distance(to_ring(s, r.origin + r.direction * t));
        if (d < 1e-5) return true;
        t += d;
    }
    return false;
}

// How much of the light reaches a point: 0 in full shadow, soft edges from
// how closely the shadow ray grazes the ring.
double light_reaching(const scene& s, vec3 p)
{
    const ray r{p, s.light};
    double near, far;
    if (!through_bound(s, r, near, far)) return 1.0;
    double seen = 1.0, t = std::max(near, 0.003);
    for (int step = 0; step < 120 && t < far; ++step) {
        const double d = ring_distance(to_ring(s, r.origin + r.direction * t));
        if (d < 1e-5) return 0.0;
        seen = std::min(seen, 10.0 * d / t);
        t += std::max(d, 0.004);
    }
    seen = clamp01(seen);
    return seen * seen * (3.0 - 2.0 * seen);
}

double power(double x, int n)
{
    double result = 1.0;
    for (; n > 0; n >>= 1, x *= x)
        if (n & 1) result *= x;
    return result;
}

vec3 ring_normal(const scene& s, vec3 world_point)
{
    const vec3 p = to_ring(s, world_point);
    const double around = std::sqrt(p.x * p.x + p.z * p.z);
    const vec3 spine{p.x * ring_radius / around, 0.0, p.z * ring_radius / around};
    return transposed(s.world_to_ring) * normalised(p - spine);
}

// The chequer: twelve cells round the ring, four round the tube. The sign of
// Im((x + iz)^6) changes every 30 degrees round the ring, and the sign of
// (distance from axis - ring radius) * y every 90 degrees round the tube.
bool light_cell(vec3 p)
{
    const double re2 = p.x * p.x - p.z * p.z, im2 = 2.0 * p.x * p.z;  // (x + iz)^2
    const double re4 = re2 * re2 - im2 * im2, im4 = 2.0 * re2 * im2;  // ^4
    const double im6 = re4 * im2 + im4 * re2;                         // ^6
    const double tube = (std::sqrt(p.x * p.x + p.z * p.z) - ring_radius) * p.y;
    return (im6 < 0) == (tube < 0);
}

double sky(vec3 direction)
{
    const double up = clamp01(direction.y * 2.2 + 0.15);
    return 0.11 * (1.0 - up) * (1.0 - up) + 0.004;
}

double shade_ring(const scene& s, vec3 p, vec3 view)
{
    const vec3 n = ring_normal(s, p);
    const double albedo = light_cell(to_ring(s, p)) ? 0.78 : 0.07;
    const double facing = std::max(0.0, dot(n, s.light));
    const double lit = facing > 0 ? light_reaching(s, p + n * 0.002) : 0.0;
    const double sky_light = 0.10 * (0.6 + 0.4 * n.y);
    const double floor_bounce = 0.05 * clamp01(-n.y);
    const vec3 half = normalised(s.light - view);
    const double highlight = 0.9 * power(std::max(0.0, dot(n, half)), 60) * lit;
    const double rim = 0.10 * power(1.0 - clamp01(-dot(n, view)), 4);
    return albedo * (1.1 * facing * lit + sky_light + floor_bounce) + highlight + rim;
}

double shade(const scene& s, const ray& r);

double shade_floor(const scene& s, const ray& r, double t)
{
    const vec3 p = r.origin + r.direction * t;
    const bool light_tile = (int(std::floor(p.x / tile_size)) + int(std::floor(p.z / tile_size))) % 2 == 0;
    const double albedo = light_tile ? 0.40 : 0.30;
    const double lit = light_reaching(s, p);
    // Darken the floor close under the ring.
    const double gap = ring_distance(to_ring(s, p));
    const double open = clamp01(0.45 + 0.55 * gap / 1.2);
    double colour = albedo * (0.95 * s.light.y * lit + 0.12 * open);
    // A faint reflection of the ring in a polished floor.
    const ray mirrored{p, {r.direction.x, -r.direction.y, r.direction.z}};
    double hit;
    if (hit_ring(s, mirrored, hit))
        colour += 0.16 * shade_ring(s, mirrored.origin + mirrored.direction * hit, mirrored.direction);
    // Haze: the floor fades into the horizon with distance.
    const double haze = 1.0 / (1.0 + 0.004 * t * t * t);
    return colour * haze + sky(r.direction) * (1.0 - haze);
}

double shade(const scene& s, const ray& r)
{
    double t;
    if (hit_ring(s, r, t)) return shade_ring(s, r.origin + r.direction * t, r.direction);
    if (r.direction.y < 0) {
        const double floor_t = (floor_height - r.origin.y) / r.direction.y;
        return shade_floor(s, r, floor_t);
    }
    return sky(r.direction);
}

scene scene_at(int k)
{
    scene s;
    const rotation tilt = about_y(degrees(-30.0)) * about_z(degrees(25.0));
    const rotation ring_to_world = tilt * about_x(degrees(15.0 * k));
    s.world_to_ring = transposed(ring_to_world);
    return s;
}

}  // namespace

level_frame demo_frame_levels(int k)
{
    const scene s = scene_at(k);
    const vec3 target{0.0, -0.3, 0.0};
    const vec3 forward = normalised(target - s.camera);
    const vec3 right = normalised(cross(vec3{0, 1, 0}, forward));
    const vec3 up = cross(forward, right);
    const double half_height = 0.43;  // tangent of half the vertical field
    const double half_width = half_height * frame_width / (frame_height * pixel_aspect);

    level_frame out;
    out.area = {0, 0, frame_width, frame_height};
    for (int y = 0; y < frame_height; ++y)
        for (int x = 0; x < frame_width; ++x) {
            double sum = 0.0;
            for (int j = 0; j < samples_per_side; ++j)
                for (int i = 0; i < samples_per_side; ++i) {
                    const double u = (x + (i + 0.5) / samples_per_side) / frame_width * 2.0 - 1.0;
                    const double v = 1.0 - (y + (j + 0.5) / samples_per_side) / frame_height * 2.0;
                    const vec3 d = normalised(forward + right * (u * half_width) + up * (v * half_height));
                    sum += shade(s, ray{s.camera, d});
                }
            const double linear = sum / (samples_per_side * samples_per_side);
            // Display levels are close to a gamma of 2 from light: sqrt
            // encodes (and is exactly rounded, unlike pow).
            out.levels[std::size_t(y) * frame_width + std::size_t(x)] =
                float(std::sqrt(clamp01(linear)) * (grey_levels - 1));
        }
    return out;
}

picture demo_picture()
{
    std::vector<frame> frames;
    for (int k = 0; k < frame_count; ++k) frames.push_back(quantise(demo_frame_levels(k), dither_method::ordered));
    return join_frames(frames);
}

}  // namespace pack
