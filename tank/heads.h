// SPDX-License-Identifier: MIT
#pragma once

namespace kelvane {

enum class HeadKind { Flat, Hemispherical, Ellipsoidal, Torispherical, Conical, Dished };

double HeadLength(HeadKind kind, double diameter, double given);
double LevelHeadsGallons(HeadKind kind, double headLength, double diameter, double depth);
double FullHeadsGallons(HeadKind kind, double headLength, double diameter);
double HeadRadius(HeadKind kind, double headLength, double diameter, double s);

}  // namespace kelvane
