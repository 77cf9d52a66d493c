#include "dialogs/symbole.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace kva::dialogs::symbole {

namespace {

constexpr std::uint32_t kDurchsichtig = 0xFF00FF; // 0xRRGGBB, in no sign
constexpr std::uint32_t kWeiss = 0xFFFFFF;
constexpr std::uint32_t kBlau = 0x1E64C8;
constexpr std::uint32_t kGruen = 0x2E9E3E;
constexpr std::uint32_t kRot = 0xD23C32;

struct Punkt {
    double x;
    double y;
};

// Distance of p from the segment a-b; coordinates in parts of the picture's size.
double abstand(Punkt p, Punkt a, Punkt b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A disc of the colour filling the square picture, with the white strokes on it.
ui::Bitmap scheibe(int groesse, std::uint32_t farbe, const std::function<bool(Punkt)>& weiss) {
    ui::Bitmap bild;
    bild.width = groesse;
    bild.height = groesse;
    bild.transparent = kDurchsichtig;
    bild.pixels.reserve(static_cast<std::size_t>(groesse) * static_cast<std::size_t>(groesse));
    for (int y = 0; y < groesse; ++y) {
        for (int x = 0; x < groesse; ++x) {
            const Punkt p{(x + 0.5) / groesse, (y + 0.5) / groesse};
            if (std::hypot(p.x - 0.5, p.y - 0.5) > 0.5) {
                bild.pixels.push_back(kDurchsichtig);
            } else {
                bild.pixels.push_back(weiss(p) ? kWeiss : farbe);
            }
        }
    }
    return bild;
}

// Strokes at least about one pixel and a half wide, also in a small picture.
double strich(int groesse) {
    return std::max(0.07, 0.8 / groesse);
}

} // namespace

ui::Bitmap information(int groesse) {
    const double breite = strich(groesse);
    return scheibe(groesse, kBlau, [breite](Punkt p) {
        return std::hypot(p.x - 0.5, p.y - 0.27) <= breite * 1.1 ||
               abstand(p, {0.5, 0.45}, {0.5, 0.76}) <= breite;
    });
}

ui::Bitmap heruntergeladen(int groesse) {
    const double breite = strich(groesse);
    return scheibe(groesse, kGruen, [breite](Punkt p) {
        return abstand(p, {0.27, 0.52}, {0.43, 0.69}) <= breite ||
               abstand(p, {0.43, 0.69}, {0.74, 0.33}) <= breite;
    });
}

ui::Bitmap nichtHeruntergeladen(int groesse) {
    const double breite = strich(groesse);
    return scheibe(groesse, kRot, [breite](Punkt p) {
        return abstand(p, {0.31, 0.31}, {0.69, 0.69}) <= breite ||
               abstand(p, {0.69, 0.31}, {0.31, 0.69}) <= breite;
    });
}

} // namespace kva::dialogs::symbole
