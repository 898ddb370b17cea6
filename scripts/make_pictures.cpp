// SPDX-License-Identifier: MIT
// Draws the designed tank pictures and writes them as JPEG files:
//   tank_vertical.jpg  an oval tank standing upright on four legs
//   tank_flat.jpg      the same kind of tank lying on its side, on four legs
//   tank_round.jpg     a horizontal cylinder seen from one end, on two saddles
//   tank_upright.jpg   a vertical cylinder standing on its flat bottom
//   tank_box.jpg       a rectangular tank on two skids
//   tank_round_heads.jpg  a horizontal cylinder with dished heads, seen from
//                      the side, on two saddles
// and the program's icon: an upright oval tank, part full of oil, with a
// dipstick scale, as kelvane3.svg, kelvane3.png (256 × 256) and a PNG drawn for
// each smaller size, kelvane3-16.png to kelvane3-128.png.
// Usage: make_pictures PICTURE_FOLDER ICON_FOLDER (scripts/make_pictures builds
// and runs it).
//
// Each tank is an oblique sketch: the end face is drawn flat, the body runs off
// behind it along one depth vector, so the body's outline is the convex hull of
// the front and back faces.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <vector>

namespace {

const QColor Paper(251, 251, 248);
const QColor Ink(34, 42, 54);
const QColor BodyFill(226, 232, 238);
const QColor FaceFill(243, 246, 249);

constexpr double OutlineWidth = 2.4;
constexpr double DetailWidth = 1.3;
constexpr int JpegQuality = 95;

// An end face: a stadium (two half circles joined by straight sides) or a
// circle, centred on `centre`. `outline` runs once around it; `normals` holds
// the outward normal at each outline point.
struct Face {
  std::vector<QPointF> outline;
  std::vector<QPointF> normals;
};

Face Stadium(QPointF centre, double width, double height) {
  Face face;
  const int steps = 48;
  const double pi = std::numbers::pi;
  const bool upright = height >= width;
  const double r = (upright ? width : height) / 2;
  const double straight = (upright ? height : width) / 2 - r;
  // Two half circles, each traced over half a turn (y grows downwards):
  // upright, the top one from the left, then the bottom one from the right;
  // lying, the right one from the top, then the left one from the bottom.
  // Joining them gives the straight sides.
  const QPointF hubs[2] = {upright ? QPointF(0, -straight) : QPointF(straight, 0),
                           upright ? QPointF(0, straight) : QPointF(-straight, 0)};
  const double starts[2] = {upright ? pi : -pi / 2, upright ? 0.0 : pi / 2};
  for (int end = 0; end < 2; ++end) {
    for (int i = 0; i <= steps; ++i) {
      const double a = starts[end] + pi * i / steps;
      const QPointF normal(std::cos(a), std::sin(a));
      face.normals.push_back(normal);
      face.outline.push_back(centre + hubs[end] + r * normal);
    }
  }
  return face;
}

Face Circle(QPointF centre, double radius) {
  Face face;
  const int steps = 96;
  for (int i = 0; i < steps; ++i) {
    const double a = 2 * std::numbers::pi * i / steps;
    const QPointF n(std::cos(a), std::sin(a));
    face.normals.push_back(n);
    face.outline.push_back(centre + radius * n);
  }
  return face;
}

double Cross(QPointF o, QPointF a, QPointF b) {
  return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

double Dot(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }

QPolygonF ConvexHull(std::vector<QPointF> points) {
  std::sort(points.begin(), points.end(), [](QPointF a, QPointF b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  });
  std::vector<QPointF> hull(2 * points.size());
  std::size_t k = 0;
  for (const QPointF& p : points) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k - 1);
  return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}

QPolygonF Polygon(const std::vector<QPointF>& points, QPointF shift = {}) {
  QPolygonF polygon;
  for (const QPointF& p : points) polygon << p + shift;
  return polygon;
}

QPen Pen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(colour, width, style, Qt::RoundCap, Qt::RoundJoin);
  return pen;
}

// The lowest point of a face's outline at the column x (the face is convex).
double BottomAt(const Face& face, double x) {
  double bottom = -1e9;
  for (std::size_t i = 0; i + 1 < face.outline.size(); ++i) {
    const QPointF a = face.outline[i], b = face.outline[i + 1];
    if ((a.x() - x) * (b.x() - x) <= 0 && a.x() != b.x()) {
      bottom = std::max(bottom, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
    }
  }
  return bottom;
}

// A pipe leg under the face's column x, set back by `at` along the body; its
// foot stands on the ground, which recedes with the depth like the body.
void DrawLeg(QPainter& p, const Face& front, QPointF depth, double x, double at, double groundY) {
  const double thickness = 5;
  const QPointF top = QPointF(x, BottomAt(front, x) - 2) + at * depth;
  const double footY = groundY + at * depth.y();
  p.setPen(Pen(Ink, DetailWidth + 0.4));
  p.setBrush(BodyFill);
  p.drawRect(QRectF(top.x() - thickness / 2, top.y(), thickness, footY - top.y() - 2));
  p.setBrush(Ink);
  p.drawRect(QRectF(top.x() - thickness * 1.4, footY - 3, thickness * 2.8, 3));
}

// The body of a tank: the face swept along `depth`, outlined, with the seam
// lines drawn where the surface turns towards the viewer.
void DrawBody(QPainter& p, const Face& front, QPointF depth, const std::vector<int>& seams) {
  std::vector<QPointF> both = front.outline;
  for (const QPointF& q : front.outline) both.push_back(q + depth);
  p.setPen(Pen(Ink, OutlineWidth));
  p.setBrush(BodyFill);
  p.drawPolygon(ConvexHull(both));

  p.setPen(Pen(Ink, DetailWidth));
  for (int i : seams) {
    if (Dot(front.normals[i], depth) > 0) {
      p.drawLine(front.outline[i], front.outline[i] + depth);
    }
  }
}

void DrawFace(QPainter& p, const Face& face) {
  p.setPen(Pen(Ink, OutlineWidth));
  p.setBrush(FaceFill);
  p.drawPolygon(Polygon(face.outline));
}

// A short upright pipe on the top of the tank (fill or vent).
void DrawBung(QPainter& p, QPointF base, double width, double height) {
  p.setPen(Pen(Ink, DetailWidth));
  p.setBrush(FaceFill);
  p.drawRect(QRectF(base.x() - width / 2, base.y() - height, width, height));
  p.drawEllipse(QRectF(base.x() - width / 2, base.y() - height - width / 4, width, width / 2));
}

QImage NewPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Paper);
  return image;
}

// An oval tank on four pipe legs, its stadium face in front. The straight
// sides meet the half circles at outline indices 0, 48, 49 and 97 (see
// Stadium): those are the seams.
QImage OvalTank(QSize size, QPointF centre, QSizeF face, QPointF depth, double groundY,
                std::initializer_list<double> bungs) {
  QImage image = NewPicture(size.width(), size.height());
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const Face front = Stadium(centre, face.width(), face.height());
  const double legX = face.width() * (face.width() > face.height() ? 0.36 : 0.28);

  // Painted from the back: the back legs, the body, the front legs (set a
  // little behind the face, which hides their tops), the face.
  for (double dx : {-legX, legX}) DrawLeg(p, front, depth, centre.x() + dx, 0.82, groundY);
  DrawBody(p, front, depth, {0, 48, 49, 97});
  for (double dx : {-legX, legX}) DrawLeg(p, front, depth, centre.x() + dx, 0.12, groundY);
  DrawFace(p, front);
  const QPointF top(centre.x(), centre.y() - face.height() / 2 + 1);
  for (double at : bungs) DrawBung(p, top + at * depth, at < 0.5 ? 9 : 7, at < 0.5 ? 8 : 6);
  return image;
}

// Upright oval tank: tall stadium face, length running back to the right.
QImage VerticalTank() {
  return OvalTank({200, 155}, {52, 86}, {50, 84}, {86, -32}, 150, {0.35, 0.7});
}

// The same kind of tank on its side: wide, low stadium face.
QImage FlatTank() {
  return OvalTank({200, 146}, {66, 82}, {92, 54}, {72, -32}, 140, {0.4});
}

// A saddle under a round tank, set back by `at` along the body: a block whose
// top follows the shell.
void DrawSaddle(QPainter& p, QPointF centre, double radius, QPointF depth, double at,
                double groundY) {
  const QPointF hub = centre + at * depth;
  const double half = radius * 0.6;
  const double footY = groundY + at * depth.y();
  QPainterPath block;
  block.addRect(QRectF(hub.x() - half, hub.y() + radius * 0.55, 2 * half, footY - hub.y() - radius * 0.55));
  QPainterPath shell;
  shell.addEllipse(hub, radius, radius);
  p.setPen(Pen(Ink, DetailWidth + 0.4));
  p.setBrush(BodyFill);
  p.drawPath(block.subtracted(shell));
}

// A horizontal cylinder seen from one end: the circle in front, the body
// running back behind it, on two saddles.
QImage RoundTank() {
  QImage image = NewPicture(200, 141);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double radius = 44;
  const QPointF depth(82, -28);
  const QPointF centre(58, 78);
  const double groundY = 136;
  const Face front = Circle(centre, radius);

  DrawSaddle(p, centre, radius, depth, 0.85, groundY);
  DrawBody(p, front, depth, {});
  // A girth seam half way along: the half of the ring that faces the viewer,
  // traced from where it leaves the silhouette.
  p.setPen(Pen(Ink, DetailWidth));
  p.setBrush(Qt::NoBrush);
  const std::size_t n = front.outline.size();
  std::size_t first = 0;
  while (!(Dot(front.normals[first], depth) > 0 && Dot(front.normals[(first + n - 1) % n], depth) <= 0)) ++first;
  QPolygonF ring;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = (first + k) % n;
    if (Dot(front.normals[i], depth) <= 0) break;
    ring << front.outline[i] + depth * 0.5;
  }
  p.drawPolyline(ring);
  DrawSaddle(p, centre, radius, depth, 0.15, groundY);
  DrawFace(p, front);
  // A small inspection boss in the middle of the end.
  p.setPen(Pen(Ink, DetailWidth));
  p.drawEllipse(centre, 6, 6);
  DrawBung(p, QPointF(centre.x(), centre.y() - radius + 1) + depth * 0.5, 9, 8);
  return image;
}

// A vertical cylinder standing on its flat bottom, seen a little from above:
// the top an ellipse, the bottom's front half an arc, a girth seam half way
// up, a bung and a vent on the top and an outlet near the foot.
QImage UprightTank() {
  QImage image = NewPicture(200, 146);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double cx = 96, rx = 52, ry = 14;
  const double topY = 22, bottomY = 126;
  const auto arc = [&](double y, double from, double to) {
    QPolygonF line;
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
      const double a = from + (to - from) * i / steps;
      line << QPointF(cx + rx * std::cos(a), y + ry * std::sin(a));
    }
    return line;
  };
  const double pi = std::numbers::pi;

  // The ground it stands on: a flat shadow under the foot.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(232, 234, 236));
  p.drawEllipse(QPointF(cx + 6, bottomY + 2), rx + 14, ry + 3);

  // The shell: the front half of the bottom, the sides, the back of the top.
  QPolygonF shell = arc(bottomY, 0, pi);
  for (const QPointF& q : arc(topY, pi, 2 * pi)) shell << q;
  p.setPen(Pen(Ink, OutlineWidth));
  p.setBrush(BodyFill);
  p.drawPolygon(shell);

  // A girth seam half way up, and a lighter band for the shine.
  p.setPen(Pen(Ink, DetailWidth));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(arc((topY + bottomY) / 2, 0, pi));
  p.setPen(Pen(QColor(246, 248, 250), 5));
  p.drawLine(QPointF(cx - rx * 0.55, topY + ry + 6), QPointF(cx - rx * 0.55, bottomY - 4));

  // The top.
  p.setPen(Pen(Ink, OutlineWidth));
  p.setBrush(FaceFill);
  p.drawEllipse(QPointF(cx, topY), rx, ry);
  DrawBung(p, QPointF(cx - 16, topY + 3), 9, 8);
  DrawBung(p, QPointF(cx + 20, topY - 1), 7, 6);

  // An outlet valve near the foot, on the right.
  p.setPen(Pen(Ink, DetailWidth + 0.4));
  p.setBrush(FaceFill);
  const double outletY = bottomY - 12;
  p.drawRect(QRectF(cx + rx - 1, outletY - 3, 12, 6));
  p.drawRect(QRectF(cx + rx + 11, outletY - 6, 6, 12));
  return image;
}

// A rectangular tank: the end a rectangle, the body running back behind it,
// on two skids.
QImage BoxTank() {
  QImage image = NewPicture(200, 146);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF depth(76, -30);
  const QRectF end(22, 48, 70, 76);
  const double groundY = 140;
  Face front;
  front.outline = {end.topLeft(), end.topRight(), end.bottomRight(), end.bottomLeft()};
  front.normals = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

  // The skids: the back one, then (after the body) the front one.
  const auto skid = [&](double at) {
    const QPointF shift = at * depth;
    QPolygonF rail;
    rail << end.bottomLeft() + shift + QPointF(-4, 0) << end.bottomRight() + shift + QPointF(4, 0)
         << QPointF(end.right() + 4, groundY) + shift << QPointF(end.left() - 4, groundY) + shift;
    p.setPen(Pen(Ink, DetailWidth + 0.4));
    p.setBrush(BodyFill);
    p.drawPolygon(rail);
  };
  skid(0.88);
  DrawBody(p, front, depth, {1, 2});
  // Stiffening ribs round the body, a third and two thirds along.
  p.setPen(Pen(Ink, DetailWidth));
  for (double at : {1.0 / 3, 2.0 / 3}) {
    p.drawLine(end.topLeft() + at * depth, end.topRight() + at * depth);
    p.drawLine(end.topRight() + at * depth, end.bottomRight() + at * depth);
  }
  skid(0.08);
  p.setPen(Pen(Ink, OutlineWidth));
  p.setBrush(FaceFill);
  p.drawRect(end);
  // A gauge on the end and a bung and vent on the top.
  p.setPen(Pen(Ink, DetailWidth));
  p.drawEllipse(QPointF(end.center().x(), end.top() + 20), 7, 7);
  p.drawLine(QPointF(end.center().x(), end.top() + 20), QPointF(end.center().x() + 4, end.top() + 16));
  DrawBung(p, end.topLeft() + QPointF(end.width() / 2, 1) + 0.4 * depth, 9, 8);
  DrawBung(p, end.topLeft() + QPointF(end.width() / 2, 1) + 0.75 * depth, 7, 6);
  return image;
}

// A horizontal cylinder with dished heads, seen from the side: the shell a
// band, each head a shallow half ellipse beyond its weld seam, on two saddles.
QImage RoundHeadsTank() {
  QImage image = NewPicture(200, 146);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double radius = 42, cy = 74, left = 40, right = 160, head = 24;
  const double groundY = 138;
  const double pi = std::numbers::pi;

  // The saddles behind the shell.
  for (double x : {left + 22, right - 22}) {
    QPainterPath block;
    block.addRect(QRectF(x - 16, cy + radius * 0.55, 32, groundY - cy - radius * 0.55));
    QPainterPath shell;
    shell.addRect(QRectF(left, cy - radius, right - left, 2 * radius));
    p.setPen(Pen(Ink, DetailWidth + 0.4));
    p.setBrush(BodyFill);
    p.drawPath(block.subtracted(shell));
    p.setBrush(Ink);
    p.drawRect(QRectF(x - 20, groundY - 3, 40, 3));
  }

  // The outline: shell and heads in one.
  QPolygonF outline;
  const int steps = 48;
  for (int i = 0; i <= steps; ++i) {  // right head, top to bottom
    const double a = -pi / 2 + pi * i / steps;
    outline << QPointF(right + head * std::cos(a), cy + radius * std::sin(a));
  }
  for (int i = 0; i <= steps; ++i) {  // left head, bottom to top
    const double a = pi / 2 + pi * i / steps;
    outline << QPointF(left + head * std::cos(a), cy + radius * std::sin(a));
  }
  p.setPen(Pen(Ink, OutlineWidth));
  p.setBrush(BodyFill);
  p.drawPolygon(outline);

  // The heads lighter than the shell, beyond the weld seams.
  p.setPen(Pen(Ink, DetailWidth));
  p.setBrush(FaceFill);
  for (double side : {-1.0, 1.0}) {
    const double x = side < 0 ? left : right;
    QPolygonF cap;
    for (int i = 0; i <= steps; ++i) {
      const double a = -pi / 2 + pi * i / steps;
      cap << QPointF(x + side * (head - 1.5) * std::cos(a), cy + (radius - 1.5) * std::sin(a));
    }
    p.drawPolygon(cap);
  }
  // The knuckle of each head: a fainter line inside its edge.
  p.setPen(Pen(Ink, 0.9, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  for (double side : {-1.0, 1.0}) {
    const double x = side < 0 ? left : right;
    QPolygonF knuckle;
    for (int i = 4; i <= steps - 4; ++i) {
      const double a = -pi / 2 + pi * i / steps;
      knuckle << QPointF(x + side * head * 0.55 * std::cos(a), cy + radius * 0.82 * std::sin(a));
    }
    p.drawPolyline(knuckle);
  }
  // A girth seam half way along, a shine along the top, a bung and a vent.
  p.setPen(Pen(Ink, DetailWidth));
  p.drawLine(QPointF((left + right) / 2, cy - radius), QPointF((left + right) / 2, cy + radius));
  p.setPen(Pen(QColor(246, 248, 250), 5));
  p.drawLine(QPointF(left + 6, cy - radius * 0.55), QPointF(right - 6, cy - radius * 0.55));
  DrawBung(p, QPointF((left + right) / 2 - 22, cy - radius + 1), 9, 8);
  DrawBung(p, QPointF((left + right) / 2 + 26, cy - radius + 1), 7, 6);
  return image;
}

// The icon: an upright oval tank, part full of oil, with a dipstick scale, on
// a rounded tile. Each size is laid out on its own pixel grid rather than
// scaled from the largest: the outline, the oil's top, the legs and the ticks
// sit on whole pixels (a stroke of odd width on half pixels) so that they come
// out sharp, and the smaller the icon, the heavier its strokes against its
// size and the fewer its ticks. All lengths are in pixels of that size.
struct IconShapes {
  int size;
  QRectF tile;
  double tileRadius;
  QRectF tank;  // the outline's centre line, a stadium: the radius is half the width
  double outline;
  double oilTop;
  QRectF legs[2];
  double ticksLeft, ticksRight, tickWidth;
  std::vector<double> tickYs;
  Qt::PenCapStyle tickCap;
};

const IconShapes Icons[] = {
    {16, {0, 0, 16, 16}, 3, {4, 2, 8, 11}, 2, 8, {{5, 12, 1, 3}, {10, 12, 1, 3}},
     6, 8, 1, {5.5, 9.5}, Qt::FlatCap},
    {24, {1, 1, 22, 22}, 4, {7, 3, 10, 15}, 2, 11, {{8, 17, 2, 5}, {14, 17, 2, 5}},
     9, 12, 1, {6.5, 9.5, 13.5}, Qt::FlatCap},
    {32, {1, 1, 30, 30}, 5, {9, 4, 14, 21}, 2, 15, {{11, 24, 2, 5}, {19, 24, 2, 5}},
     11, 14, 1, {8.5, 12.5, 17.5, 21.5}, Qt::FlatCap},
    {48, {1, 1, 46, 46}, 8, {13, 6, 22, 31}, 2, 23, {{17, 36, 2, 6}, {29, 36, 2, 6}},
     16, 20, 1, {11.5, 16.5, 21.5, 26.5, 31.5}, Qt::FlatCap},
    {64, {2, 2, 60, 60}, 11, {17.5, 7.5, 29, 42}, 3, 32, {{22, 49, 3, 8}, {39, 49, 3, 8}},
     21, 26, 2, {16, 23, 30, 37, 44}, Qt::FlatCap},
    {128, {4, 4, 120, 120}, 22, {35, 15, 58, 84}, 6, 62, {{44, 98, 6, 15}, {78, 98, 6, 15}},
     42, 51, 3, {31.5, 45.5, 59.5, 73.5, 87.5}, Qt::RoundCap},
    {256, {8, 8, 240, 240}, 44, {70, 30, 116, 168}, 10, 122, {{88, 196, 12, 30}, {156, 196, 12, 30}},
     84, 102, 6, {62, 90, 118, 146, 174}, Qt::RoundCap},
};

const char* TileColour = "#2d4a66";
const char* OilColour = "#e8a33a";
const char* LineColour = "#ffffff";

// The scalable icon: the largest size's shapes (the table's last row) as SVG text.
QString IconSvg(const IconShapes& k) {
  const double r = k.tank.width() / 2;
  QString svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += QString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
             .arg(k.size);
  svg += QString("  <title>Kelvane 3</title>\n");
  svg += QString("  <defs><clipPath id=\"inside\"><rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\"/></clipPath></defs>\n")
             .arg(k.tank.x()).arg(k.tank.y()).arg(k.tank.width()).arg(k.tank.height()).arg(r);
  svg += QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
             .arg(k.tile.x()).arg(k.tile.y()).arg(k.tile.width()).arg(k.tile.height()).arg(k.tileRadius).arg(TileColour);
  for (const QRectF& leg : k.legs) {
    svg += QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
               .arg(leg.x()).arg(leg.y()).arg(leg.width()).arg(leg.height()).arg(LineColour);
  }
  svg += QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" clip-path=\"url(#inside)\"/>\n")
             .arg(k.tank.x()).arg(k.oilTop).arg(k.tank.width()).arg(k.tank.bottom() - k.oilTop).arg(OilColour);
  const char* cap = k.tickCap == Qt::RoundCap ? "round" : "butt";
  for (double y : k.tickYs) {
    svg += QString("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"%4\" stroke-width=\"%5\" stroke-linecap=\"%6\"/>\n")
               .arg(k.ticksLeft).arg(y).arg(k.ticksRight).arg(LineColour).arg(k.tickWidth).arg(cap);
  }
  svg += QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"none\" stroke=\"%6\" stroke-width=\"%7\"/>\n")
             .arg(k.tank.x()).arg(k.tank.y()).arg(k.tank.width()).arg(k.tank.height()).arg(r).arg(LineColour).arg(k.outline);
  svg += "</svg>\n";
  return svg;
}

QImage IconImage(const IconShapes& k) {
  const double r = k.tank.width() / 2;
  QImage image(k.size, k.size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(TileColour));
  p.drawRoundedRect(k.tile, k.tileRadius, k.tileRadius);
  p.setBrush(QColor(LineColour));
  for (const QRectF& leg : k.legs) p.drawRect(leg);
  QPainterPath inside;
  inside.addRoundedRect(k.tank, r, r);
  p.save();
  p.setClipPath(inside);
  p.setBrush(QColor(OilColour));
  p.drawRect(QRectF(k.tank.x(), k.oilTop, k.tank.width(), k.tank.bottom() - k.oilTop));
  p.restore();
  QPen tick(QColor(LineColour), k.tickWidth, Qt::SolidLine, k.tickCap);
  p.setPen(tick);
  for (double y : k.tickYs) p.drawLine(QPointF(k.ticksLeft, y), QPointF(k.ticksRight, y));
  p.setPen(QPen(QColor(LineColour), k.outline));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(k.tank, r, r);
  return image;
}

// kelvane3.png is the largest size (the window icon the program embeds), the
// others kelvane3-<size>.png; kelvane3.svg is the scalable one.
bool SaveIcon(const QString& folder) {
  for (const IconShapes& k : Icons) {
    const QString png = k.size == 256 ? folder + "/kelvane3.png"
                                      : QString("%1/kelvane3-%2.png").arg(folder).arg(k.size);
    if (!IconImage(k).save(png, "PNG")) {
      std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(png));
      return false;
    }
    std::printf("%s %dx%d\n", qPrintable(png), k.size, k.size);
  }
  const QString svgPath = folder + "/kelvane3.svg";
  QFile svg(svgPath);
  if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      svg.write(IconSvg(Icons[std::size(Icons) - 1]).toUtf8()) < 0) {
    std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(svgPath));
    return false;
  }
  std::printf("%s\n", qPrintable(svgPath));
  return true;
}

bool Save(const QImage& image, const QString& folder, const char* name) {
  const QString path = folder + "/" + name;
  if (!image.save(path, "JPEG", JpegQuality)) {
    std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_pictures PICTURE_FOLDER ICON_FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const bool ok = Save(VerticalTank(), folder, "tank_vertical.jpg") &&
                  Save(FlatTank(), folder, "tank_flat.jpg") &&
                  Save(RoundTank(), folder, "tank_round.jpg") &&
                  Save(UprightTank(), folder, "tank_upright.jpg") &&
                  Save(BoxTank(), folder, "tank_box.jpg") &&
                  Save(RoundHeadsTank(), folder, "tank_round_heads.jpg") &&
                  SaveIcon(QString::fromLocal8Bit(argv[2]));
  return ok ? 0 : 1;
}
