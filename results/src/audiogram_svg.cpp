#include "results/audiogram_svg.hpp"

#include <cmath>
#include <cstdio>

#include "results/plain_words.hpp"

namespace results {

using ORVHearingHelpers::EarSide;

namespace {

constexpr const char* kRightColour = "#c62828";
constexpr const char* kLeftColour = "#1f4fbf";
constexpr const char* kPassFill = "#d8f0d8";
constexpr const char* kAgeAdjustedFill = "#ecf7e4";

// Band labels keep a white edge so that the ears' lines do not cross them out.
constexpr const char* kBandLabel =
    " fill=\"#3d6e3d\" text-anchor=\"end\" stroke=\"#ffffff\" stroke-width=\"3\" "
    "paint-order=\"stroke\"";

const char* EarColour(EarSide ear) {
  return ear == EarSide::Right ? kRightColour : kLeftColour;
}

// Pixels with one decimal, culture-neutral.
std::string Px(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", std::round(v * 10) / 10);
  return buffer;
}

// Our own labels only, but escaped all the same so that a text never becomes markup.
std::string EscapeText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

class Canvas {
 public:
  Canvas(double width, double height) : w_(width), h_(height) {}

  [[nodiscard]] std::string X(double x) const { return Px(x * w_); }
  [[nodiscard]] std::string Y(double y) const { return Px(y * h_); }
  [[nodiscard]] std::string W(double size) const { return Px(size * w_); }

  void Line(UnitPoint a, UnitPoint b, const std::string& attributes) {
    out += "<line x1=\"" + X(a.x) + "\" y1=\"" + Y(a.y) + "\" x2=\"" + X(b.x) + "\" y2=\"" +
           Y(b.y) + "\" " + attributes + "/>\n";
  }
  void Rect(const UnitRect& r, const std::string& attributes) {
    out += "<rect x=\"" + X(r.left) + "\" y=\"" + Y(r.top) + "\" width=\"" +
           Px((r.right - r.left) * w_) + "\" height=\"" + Px((r.bottom - r.top) * h_) + "\" " +
           attributes + "/>\n";
  }
  void Text(UnitPoint at, const std::string& text, const std::string& attributes) {
    out += "<text x=\"" + X(at.x) + "\" y=\"" + Y(at.y) + "\" " + attributes + ">" +
           EscapeText(text) + "</text>\n";
  }
  // A circle for the right ear, a cross for the left.
  void Symbol(EarSide ear, UnitPoint at, double radius) {
    const std::string stroke =
        std::string("stroke=\"") + EarColour(ear) + "\" stroke-width=\"2.2\"";
    if (ear == EarSide::Right) {
      out += "<circle cx=\"" + X(at.x) + "\" cy=\"" + Y(at.y) + "\" r=\"" + W(radius) +
             "\" fill=\"#ffffff\" " + stroke + "/>\n";
      return;
    }
    const double dx = radius;
    const double dy = radius * w_ / h_;
    Line({at.x - dx, at.y - dy}, {at.x + dx, at.y + dy}, stroke);
    Line({at.x - dx, at.y + dy}, {at.x + dx, at.y - dy}, stroke);
  }
  void Arrow(EarSide ear, UnitPoint from, UnitPoint tip) {
    const std::string stroke =
        std::string("stroke=\"") + EarColour(ear) + "\" stroke-width=\"2\" fill=\"none\"";
    Line(from, tip, stroke);
    // The head: two short strokes back from the tip, in pixels.
    const double x0 = from.x * w_, y0 = from.y * h_, x1 = tip.x * w_, y1 = tip.y * h_;
    const double angle = std::atan2(y1 - y0, x1 - x0);
    const double len = 8, spread = 0.45;
    out += "<polyline points=\"" + Px(x1 - len * std::cos(angle - spread)) + "," +
           Px(y1 - len * std::sin(angle - spread)) + " " + Px(x1) + "," + Px(y1) + " " +
           Px(x1 - len * std::cos(angle + spread)) + "," + Px(y1 - len * std::sin(angle + spread)) +
           "\" " + stroke + "/>\n";
  }

  std::string out;

 private:
  double w_;
  double h_;
};

}  // namespace

std::string AudiogramSvg(const ORVHearingHelpers::ORVResults& results,
                         const AudiogramSvgOptions& options) {
  AudiogramLayout layout = LayoutAudiogram(results, options.highestTestedLevel);
  if (options.words != nullptr) {
    for (AudiogramVerdict& verdict : layout.verdicts)
      verdict.text = EarOutcomeLine(results, verdict.ear, options.words);
  }
  return AudiogramSvg(layout, options.width, options.words);
}

std::string AudiogramSvg(const AudiogramLayout& layout, int width,
                         const platform::Localization* words) {
  const double w = width;
  const double h = std::round(w / AudiogramLayout::kAspect);
  Canvas c(w, h);
  const UnitRect& plot = layout.plot;
  const auto fontOfSize = [&](double share) {
    return "font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"" +
           c.W(layout.textSize * share) + "\"";
  };
  const std::string font = fontOfSize(1.0);
  const std::string smallFont = fontOfSize(0.8);
  const double textHeight = layout.textSize * AudiogramLayout::kAspect;

  c.out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  c.out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Px(w) + "\" height=\"" + Px(h) +
           "\" viewBox=\"0 0 " + Px(w) + " " + Px(h) + "\">\n";
  c.out += "<title>Audiogram</title>\n";
  c.Rect({0, 0, 1, 1}, "fill=\"#ffffff\"");

  c.Rect(layout.passBand.area, std::string("fill=\"") + kPassFill + "\"");
  if (layout.ageAdjustedBand) {
    c.Rect(layout.ageAdjustedBand->area, std::string("fill=\"") + kAgeAdjustedFill + "\"");
    c.Line({plot.left, layout.ageAdjustedBand->area.bottom},
           {plot.right, layout.ageAdjustedBand->area.bottom},
           "stroke=\"#5a9a5a\" stroke-width=\"1.2\" stroke-dasharray=\"6 4\"");
  }

  for (const auto& tick : layout.levelTicks) {
    const bool zero = tick.value == 0;
    c.Line(
        {plot.left, tick.position}, {plot.right, tick.position},
        zero ? "stroke=\"#555555\" stroke-width=\"1.4\"" : "stroke=\"#bbbbbb\" stroke-width=\"1\"");
    c.Text({plot.left - 0.012, tick.position + textHeight * 0.35}, tick.label,
           font + " fill=\"#333333\" text-anchor=\"end\"");
  }
  for (const auto& tick : layout.frequencyTicks) {
    c.Line({tick.position, plot.top}, {tick.position, plot.bottom},
           tick.major ? "stroke=\"#bbbbbb\" stroke-width=\"1\""
                      : "stroke=\"#cccccc\" stroke-width=\"1\" stroke-dasharray=\"3 3\"");
    c.Text({tick.position, plot.top - 0.7 * textHeight}, tick.label,
           font + " fill=\"#333333\" text-anchor=\"middle\"");
  }
  c.Rect(plot, "fill=\"none\" stroke=\"#555555\" stroke-width=\"1.4\"");
  c.Text(layout.frequencyTitleAt, Say(words, "AudiogramFrequencyTitle", "Frequency (Hz)"),
         font + " fill=\"#333333\" text-anchor=\"middle\"");
  c.out += "<text transform=\"translate(" + c.X(layout.levelTitleAt.x) + "," +
           c.Y(layout.levelTitleAt.y) + ") rotate(-90)\" " + font +
           " fill=\"#333333\" text-anchor=\"middle\">" +
           EscapeText(Say(words, "AudiogramLevelTitle", "Hearing level (dB HL)")) + "</text>\n";

  // The left ear's line is dashed: where both ears have the same thresholds
  // the right ear's shows between its dashes.
  for (const auto& line : layout.lines) {
    c.Line(line.from, line.to,
           std::string("stroke=\"") + EarColour(line.ear) + "\" stroke-width=\"2\"" +
               (line.ear == EarSide::Left ? " stroke-dasharray=\"7 5\"" : ""));
  }
  for (const auto& mark : layout.marks) {
    if (mark.noResponse) c.Arrow(mark.ear, mark.at, mark.arrowTip);
    c.Symbol(mark.ear, mark.at, layout.markRadius);
  }

  // Above the lines and marks, which may cross them.
  if (layout.ageAdjustedBand) {
    c.Text({plot.right - 0.01, layout.ageAdjustedBand->area.bottom - 0.012},
           Say(words, "AudiogramAgeAdjustedPass", "age-adjusted pass to ") +
               std::to_string(layout.ageAdjustedBand->toLevel) + " dB",
           smallFont + kBandLabel);
  }
  c.Text({plot.right - 0.01, layout.passBand.area.top + textHeight},
         Say(words, "AudiogramPassRange", "pass range"), smallFont + kBandLabel);

  for (const auto& verdict : layout.verdicts) {
    c.Symbol(verdict.ear, {verdict.at.x + layout.markRadius, verdict.at.y - textHeight * 0.35},
             layout.markRadius);
    c.Text({verdict.at.x + 4 * layout.markRadius, verdict.at.y}, verdict.text,
           font + " fill=\"" + EarColour(verdict.ear) + "\"" +
               (verdict.passed ? "" : " font-weight=\"bold\""));
  }
  c.out += "</svg>\n";
  return c.out;
}

}  // namespace results
