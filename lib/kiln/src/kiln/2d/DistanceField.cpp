#include "kiln/2d/DistanceField.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kiln {
namespace {

constexpr double kSqrt2 = 1.4142136;
constexpr double kFar = 1000000.0;
constexpr double kEpsilon = 1e-3;

// Direction of steepest coverage change for every grey pixel away from the border;
// other pixels keep a zero gradient.
void computeGradient(
    const std::vector<double>& img, int w, int h, std::vector<double>& gx, std::vector<double>& gy)
{
    std::fill(gx.begin(), gx.end(), 0.0);
    std::fill(gy.begin(), gy.end(), 0.0);
    for (int i = 1; i < h - 1; ++i) {
        for (int j = 1; j < w - 1; ++j) {
            const int k = i * w + j;
            if (img[k] <= 0.0 || img[k] >= 1.0)
                continue;
            double x = -img[k - w - 1] - kSqrt2 * img[k - 1] - img[k + w - 1] + img[k - w + 1]
                + kSqrt2 * img[k + 1] + img[k + w + 1];
            double y = -img[k - w - 1] - kSqrt2 * img[k - w] - img[k - w + 1] + img[k + w - 1]
                + kSqrt2 * img[k + w] + img[k + w + 1];
            const double len = std::sqrt(x * x + y * y);
            if (len > 0.0) {
                x /= len;
                y /= len;
            }
            gx[k] = x;
            gy[k] = y;
        }
    }
}

// Distance from a pixel centre to the edge running through it, estimated from its
// coverage `a` and the edge direction (gx, gy).
double edgeDistance(double gx, double gy, double a)
{
    if (gx == 0.0 || gy == 0.0)
        return 0.5 - a;
    const double len = std::sqrt(gx * gx + gy * gy);
    gx = std::fabs(gx / len);
    gy = std::fabs(gy / len);
    if (gx < gy)
        std::swap(gx, gy);
    const double a1 = 0.5 * gy / gx;
    if (a < a1)
        return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    if (a < 1.0 - a1)
        return (0.5 - a) * gx;
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

struct Transform {
    const std::vector<double>& img;
    const std::vector<double>& gx;
    const std::vector<double>& gy;
    int w;
    int h;
    std::vector<int16_t>& distx;
    std::vector<int16_t>& disty;
    std::vector<double>& dist;

    // Distance of a pixel whose offset to its nearest edge pixel would be (dx, dy),
    // going through neighbour `c` whose own offset is (cx, cy).
    double distanceThrough(int c, int cx, int cy, int dx, int dy) const
    {
        const int closest = c - cx - cy * w;
        const double a = std::clamp(img[closest], 0.0, 1.0);
        if (a == 0.0)
            return kFar;
        const double di = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        const double df = di == 0.0 ? edgeDistance(gx[closest], gy[closest], a) : edgeDistance(dx, dy, a);
        return di + df;
    }

    // Offers pixel `i` the edge found by neighbour `c`, which lies at (stepX, stepY)
    // from `i` reversed: the pixel is at neighbour + (stepX, stepY).
    bool tryNeighbour(int i, int c, int stepX, int stepY, double& olddist)
    {
        const int cx = distx[c];
        const int cy = disty[c];
        const int nx = cx + stepX;
        const int ny = cy + stepY;
        const double newdist = distanceThrough(c, cx, cy, nx, ny);
        if (newdist < olddist - kEpsilon) {
            distx[i] = static_cast<int16_t>(nx);
            disty[i] = static_cast<int16_t>(ny);
            dist[i] = newdist;
            olddist = newdist;
            return true;
        }
        return false;
    }

    void run()
    {
        const size_t n = static_cast<size_t>(w) * h;
        for (size_t i = 0; i < n; ++i) {
            distx[i] = 0;
            disty[i] = 0;
            if (img[i] <= 0.0)
                dist[i] = kFar;
            else if (img[i] < 1.0)
                dist[i] = edgeDistance(gx[i], gy[i], img[i]);
            else
                dist[i] = 0.0;
        }
        // The sweeps below address a left and a right neighbour in every row and a row
        // above and below; a map one pixel wide or high has nothing to propagate.
        if (w < 2 || h < 2)
            return;

        bool changed = true;
        while (changed) {
            changed = false;
            for (int y = 1; y < h; ++y) {
                int i = y * w;
                double old = dist[i];
                if (old > 0.0) {
                    changed |= tryNeighbour(i, i - w, 0, 1, old);
                    changed |= tryNeighbour(i, i - w + 1, -1, 1, old);
                }
                ++i;
                for (int x = 1; x < w - 1; ++x, ++i) {
                    old = dist[i];
                    if (old <= 0.0)
                        continue;
                    changed |= tryNeighbour(i, i - 1, 1, 0, old);
                    changed |= tryNeighbour(i, i - w - 1, 1, 1, old);
                    changed |= tryNeighbour(i, i - w, 0, 1, old);
                    changed |= tryNeighbour(i, i - w + 1, -1, 1, old);
                }
                old = dist[i];
                if (old > 0.0) {
                    changed |= tryNeighbour(i, i - 1, 1, 0, old);
                    changed |= tryNeighbour(i, i - w - 1, 1, 1, old);
                    changed |= tryNeighbour(i, i - w, 0, 1, old);
                }
                i = y * w + w - 2;
                for (int x = w - 2; x >= 0; --x, --i) {
                    old = dist[i];
                    if (old > 0.0)
                        changed |= tryNeighbour(i, i + 1, -1, 0, old);
                }
            }
            for (int y = h - 2; y >= 0; --y) {
                int i = y * w + w - 1;
                double old = dist[i];
                if (old > 0.0) {
                    changed |= tryNeighbour(i, i + w, 0, -1, old);
                    changed |= tryNeighbour(i, i + w - 1, 1, -1, old);
                }
                --i;
                for (int x = w - 2; x > 0; --x, --i) {
                    old = dist[i];
                    if (old <= 0.0)
                        continue;
                    changed |= tryNeighbour(i, i + 1, -1, 0, old);
                    changed |= tryNeighbour(i, i + w + 1, -1, -1, old);
                    changed |= tryNeighbour(i, i + w, 0, -1, old);
                    changed |= tryNeighbour(i, i + w - 1, 1, -1, old);
                }
                old = dist[i];
                if (old > 0.0) {
                    changed |= tryNeighbour(i, i + 1, -1, 0, old);
                    changed |= tryNeighbour(i, i + w + 1, -1, -1, old);
                    changed |= tryNeighbour(i, i + w, 0, -1, old);
                }
                i = y * w + 1;
                for (int x = 1; x < w; ++x, ++i) {
                    old = dist[i];
                    if (old > 0.0)
                        changed |= tryNeighbour(i, i - 1, 1, 0, old);
                }
            }
        }
    }
};

} // namespace

std::vector<uint8_t> makeDistanceMap(const uint8_t* bitmap, int width, int height, int spread)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    spread = std::max(spread, 0);
    const int w = width + 2 * spread;
    const int h = height + 2 * spread;
    const size_t pixels = static_cast<size_t>(w) * h;
    std::vector<uint8_t> out(pixels, 0);
    if (pixels == 0)
        return out;

    std::vector<double> img(pixels, 0.0);
    if (bitmap) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                img[static_cast<size_t>(y + spread) * w + x + spread]
                    = bitmap[static_cast<size_t>(y) * width + x] / 255.0;
    }
    std::vector<double> gx(pixels), gy(pixels), outside(pixels), inside(pixels);
    std::vector<int16_t> distx(pixels), disty(pixels);

    computeGradient(img, w, h, gx, gy);
    Transform { img, gx, gy, w, h, distx, disty, outside }.run();
    for (double& d : outside)
        d = std::max(d, 0.0);

    for (double& v : img)
        v = 1.0 - v;
    computeGradient(img, w, h, gx, gy);
    Transform { img, gx, gy, w, h, distx, disty, inside }.run();
    for (double& d : inside)
        d = std::max(d, 0.0);

    for (size_t i = 0; i < pixels; ++i) {
        const double value = std::clamp(128.0 - (outside[i] - inside[i]) * 16.0, 0.0, 255.0);
        out[i] = static_cast<uint8_t>(value);
    }
    return out;
}

} // namespace kiln
