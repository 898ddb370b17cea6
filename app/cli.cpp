// SPDX-License-Identifier: MIT
// kelvane3-cli: the command line, parsed with CLI11 (subcommands with their
// own help, options before or after the arguments, "--" to end them), and the
// commands that build charts: chart, volume and depth.
#include "app/cli.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <optional>
#include <ostream>

#include <CLI/CLI.hpp>
#include <QImage>

#include "app/cli_output.h"
#include "app/cli_support.h"
#include "qt/gui_application.h"
#include "qt/render.h"
#include "io/file_error.h"
#include "io/input_file.h"
#include "tank/chart.h"
#include "tank/description.h"
#include "tank/gauge.h"
#include "tank/order.h"
#include "text/amount.h"
#include "text/convert.h"
#include "text/machine_number.h"
#include "text/number_format.h"
#include "text/rounding.h"
#include "text/shown_text.h"

#ifndef KELVANE_VERSION
// Fallback for a build that defines no KELVANE_VERSION of its own: --version then prints
// "kelvane3-cli unknown".
#define KELVANE_VERSION "unknown"
#endif

namespace kelvane {

namespace {

// Used for the parser's name, the version line, the prefix of error messages and the start of the
// usage line in a command's help, so all of them change together.
constexpr const char* Program = "kelvane3-cli";

// The most --max-rows takes: past it a chart would not fit in memory anyway.
constexpr std::int64_t MaxRowsLimit = 1'000'000'000;

// What the chart-building commands take.
struct ChartOptions {
  // The parser writes straight into these fields through references, so an option that is not
  // given leaves the initial value below in place.
  std::string description;
  std::string columns = "both";
  bool csv = false;
  bool json = false;
  // Held as text, since a step may be a fraction such as 1/4 and its unit is known only once
  // --metric has been read.
  std::string step;  // empty: whole inches (or whole centimetres with --metric)
  bool metric = false;
  bool percent = false;
  bool ullage = false;
  bool nominal = false;              // depth: the volumes are nominal
  std::vector<std::string> amounts;  // volume: depths; depth: volumes; delivery: the three
  std::string fillLimit;             // order: "90%", or a volume
  std::string table;                 // --table: the tank's chart as a CSV file
  std::int64_t maxRows = MaxChartRows;  // --max-rows: the most rows a chart is built with
};

// The number, or a usage error that says what is allowed ("it must be from 0
// to 48 in").
double Amount(const std::string& text, const char* what, double low, double high,
              const char* unit) {
  // The value comes back in the unit the text was typed in; low, high and unit describe that same
  // unit, so callers convert their bounds before the call.
  const std::optional<double> value = ParseAmount(text);
  if (!value) {
    throw UsageError(std::string(what) + " '" + ShownText(text) + "' is not a number: it must be from " +
                     MachineNumber(low, GeneralDigits) + " to " +
                     MachineNumber(high, GeneralDigits) + " " + unit);
  }
  return *value;
}

// -- chart --------------------------------------------------------------------

bool GaugeChart(const ChartOptions& o) {
  // One of these four is enough to leave the whole-inch chart for the stepped one. --columns,
  // --csv, --json and --max-rows alone do not. An empty step can only mean that --step was absent,
  // because its check refuses an empty value.
  return !o.step.empty() || o.metric || o.percent || o.ullage;
}

// Prints the grid as it stands, from its first row to its last, with no rounding or formatting
// here; ChartView has already chosen the columns and made the text.
void WriteGridChart(const ChartModel& chart, std::ostream& out) {
  const StringGrid& grid = chart.TankGrid;
  out << chart.TankLbl << '\n';
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) {
      // The tab goes before each cell but the first, so no line ends in a tab.
      if (col > 0) out << '\t';
      out << grid.Cell(col, row);
    }
    out << '\n';
  }
}

// The whole-inch chart's figures, rounded as the grid shows them.
MachineTable InchTable(const TankChart& chart, bool actual, bool nominal) {
  // In a MachineTable the names, the decimals and the values of each row are matched by position
  // alone. Columns are therefore added in one order here and the values below in the same order.
  MachineTable table;
  table.columns.push_back("depth_in");
  if (actual) table.columns.push_back("actual_gal");
  if (nominal) table.columns.push_back("nominal_gal");
  // Sized from the finished list of columns, so it has to follow the pushes above. Zero decimals
  // suit the depth too, as this chart has only whole inches.
  table.decimals.assign(table.columns.size(), 0);
  for (const GaugeRow& row : chart.rows) {
    // The depth is always the first value; the tests that follow repeat those of the column names,
    // so that a value cannot slip under another heading.
    std::vector<double> values = {row.depth};
    // Half to even: 2.5 gallons gives 2 and 3.5 gives 4. The cast brings the result back to
    // double, the one type a row holds.
    if (actual) values.push_back(static_cast<double>(RoundHalfEven(row.actual)));
    if (nominal) values.push_back(static_cast<double>(RoundHalfEven(row.nominal)));
    table.rows.push_back(std::move(values));
  }
  return table;
}

// The stepped chart: the rows of SteppedChart with the columns asked for,
// whole gallons (or litres) as the whole-inch chart rounds them.
MachineTable GaugeTable(const ChartOptions& o, const std::vector<GaugeRow>& rows) {
  // Each column is shown unless the other one alone was asked for, so "both" makes both flags
  // true. The check on --columns lets no fourth word through.
  const bool actual = o.columns != "nominal";
  const bool nominal = o.columns != "actual";
  const std::string volume = o.metric ? "_l" : "_gal";
  MachineTable table;
  table.columns.push_back(o.metric ? "depth_cm" : "depth_in");
  table.decimals.push_back(GeneralDigits);
  // Adds a name and its decimals together, so the two lists stay the same length whichever columns
  // are chosen.
  const auto add = [&table](std::string name, int decimals) {
    table.columns.push_back(std::move(name));
    table.decimals.push_back(decimals);
  };
  // The order of these calls is the order of the output. With --metric, --percent, --ullage and
  // both volumes it is depth_cm, actual_l, nominal_l, percent_full, ullage_actual_l,
  // ullage_nominal_l.
  if (actual) add("actual" + volume, 0);
  if (nominal) add("nominal" + volume, 0);
  if (o.percent) add("percent_full", 1);
  // Room is given only for a volume that is shown: --columns nominal --ullage yields
  // ullage_nominal and no ullage_actual.
  if (o.ullage && actual) add("ullage_actual" + volume, 0);
  if (o.ullage && nominal) add("ullage_nominal" + volume, 0);
  // The tests below must stay in step with the add calls above, since a value finds its column by
  // position.
  for (const GaugeRow& r : rows) {
    std::vector<double> values = {r.depth};
    if (actual) values.push_back(RoundHalfEven(r.actual));
    if (nominal) values.push_back(RoundHalfEven(r.nominal));
    // Left unrounded, unlike the volumes: its column carries one decimal, which is applied when
    // the table is written.
    if (o.percent) values.push_back(r.percentFull);
    if (o.ullage && actual) values.push_back(RoundHalfEven(r.ullageActual));
    if (o.ullage && nominal) values.push_back(RoundHalfEven(r.ullageNominal));
    table.rows.push_back(std::move(values));
  }
  return table;
}

// The stepped chart for a person: the label, two heading lines and a line a
// row, tab-separated, in the user's decimal separator.
void WriteGaugeChart(const ChartOptions& o, const std::string& label, const MachineTable& table,
                     std::ostream& out) {
  // Headings and cell formats are both chosen from the column names that GaugeTable made. A column
  // renamed or added there needs its case in the two loops here, or it is printed as a volume.
  out << label << '\n';
  std::vector<std::string> first, second;
  for (const std::string& column : table.columns) {
    // rfind with position 0 tests only the start of the name, so it matches depth_in and depth_cm
    // alike.
    if (column.rfind("depth", 0) == 0) {
      first.push_back("Depth");
      second.push_back(o.metric ? "in cm" : "in inches");
    } else if (column == "percent_full") {
      first.push_back("Percent");
      second.push_back("full");
    } else {
      const bool ullage = column.rfind("ullage", 0) == 0;
      // Safe to search for anywhere in the name, because "nominal" does not contain "actual". So
      // ullage_actual_l becomes Room "Actual" over Litres, and nominal_gal becomes "Nominal" over
      // Gallons.
      const bool actual = column.find("actual") != std::string::npos;
      first.push_back(std::string(ullage ? "Room " : "") + (actual ? "\"Actual\"" : "\"Nominal\""));
      second.push_back(o.metric ? "Litres" : "Gallons");
    }
  }
  // The two heading lines were filled side by side, one entry each per column, so they line up
  // with the cells under them.
  for (const auto* line : {&first, &second}) {
    for (std::size_t c = 0; c < line->size(); ++c) out << (c ? "\t" : "") << (*line)[c];
    out << '\n';
  }
  for (const std::vector<double>& row : table.rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string& column = table.columns[c];
      if (c > 0) out << '\t';
      if (column.rfind("depth", 0) == 0) {
        // FloatToStr gives the depth in the user's separator; the unit is attached to the number
        // itself, as 12" or 12 cm.
        out << FloatToStr(row[c]) << (o.metric ? " cm" : "\"");
      } else if (column == "percent_full") {
        out << FormatOneDecimal(row[c]) << '%';
      } else {
        // The cast drops nothing: GaugeTable has already rounded these volumes to whole numbers.
        out << FormatGallonCell(static_cast<std::int64_t>(row[c]));
      }
    }
    out << '\n';
  }
}

// Takes one of two routes: the whole-inch chart when no gauge option is given, otherwise the
// stepped one. Both work out the complete table before the first character goes to out, so a
// failure in the working leaves no half-written chart.
int RunChart(const ChartOptions& o, std::ostream& out) {
  const CheckedTank tank = CheckDescription(o.description);
  if (!GaugeChart(o)) {
    // The whole-inch chart, as the main window's grid shows it.
    const bool actual = o.columns != "nominal";
    const bool nominal = o.columns != "actual";
    // On this route o.metric is always false, since --metric alone would have led to the stepped
    // chart.
    const TankModel model = ModelFor(tank, o.table, o.metric);
    // Comes before InchChart so that a tank which cannot have a whole-inch chart is refused first;
    // the last argument is the advice that goes with that refusal.
    CheckWholeInchChart(o.description, model, "; chart it with --step, such as --step 1/16");
    const TankChart chart = InchChart(model, tank.nominal);
    // At most one of the two flags is set, because the parser refuses --csv together with --json.
    if (o.csv) {
      WriteCsv(InchTable(chart, actual, nominal), out);
    } else if (o.json) {
      WriteJson(InchTable(chart, actual, nominal), out);
    } else {
      WriteGridChart(ChartView(chart, actual, nominal), out);
    }
    return 0;
  }
  // The step's bounds are held in inches while --step is typed in the output unit. With --metric,
  // a bound of 12 inches is named as 12 x 2.54 = 30.48 cm.
  const double perInch = o.metric ? CentimetresPerInch : 1.0;
  const double step = o.step.empty() ? 1.0
                                     : Amount(o.step, "--step", MinGaugeStepInches * perInch,
                                              MaxGaugeStepInches * perInch, o.metric ? "cm" : "in");
  const TankModel model = ModelFor(tank, o.table, o.metric);
  // Counted before a volume is worked out: a fine step on a high tank would
  // otherwise take minutes and gigabytes.
  const std::int64_t count = StepRowCount(model.height, step, o.metric);
  // A chart of exactly maxRows rows is still built; one row more is a usage error, which RunCli
  // turns into status 2.
  if (count > o.maxRows) {
    throw UsageError(ChartTooLongText(count, step, o.metric, o.maxRows) +
                     ". Choose a larger --step, or allow more rows with --max-rows N");
  }
  // The step and the metric flag go in together: the step is in centimetres when the flag is set,
  // the same pairing StepRowCount was given above.
  const std::vector<GaugeRow> rows = SteppedChart(model, tank.nominal, step, o.metric);
  const MachineTable table = GaugeTable(o, rows);
  if (o.csv) {
    WriteCsv(table, out);
  } else if (o.json) {
    WriteJson(table, out);
  } else {
    WriteGaugeChart(o, model.label, table, out);
  }
  return 0;
}

// -- volume and depth ---------------------------------------------------------

// The answers of volume and depth: CSV and the human form rounded as the
// table says; JSON with every digit of each double, so that a script reads
// back exactly the figures the tank's model gives.
void WriteAnswers(const ChartOptions& o, const MachineTable& table, std::ostream& out) {
  // The table's own decimals serve the CSV and human forms; only the JSON form sets them aside.
  if (o.csv) {
    WriteCsv(table, out);
  } else if (o.json) {
    // A copy, as the caller's table is const and keeps its decimals; only the copy is switched to
    // RoundTrip, in every column.
    MachineTable exact = table;
    exact.decimals.assign(exact.columns.size(), RoundTrip);
    WriteJson(exact, out);
  } else {
    // The human form keeps the machine names as its headings, such as depth_in and actual_gal, so
    // the unit can be read from them.
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      out << (c ? "\t" : "") << table.columns[c];
    }
    out << '\n';
    for (const std::vector<double>& row : table.rows) {
      for (std::size_t c = 0; c < row.size(); ++c) {
        // Unlike the CSV and JSON forms, this one uses the separator of the user's locale.
        out << (c ? "\t" : "") << LocalNumber(row[c], table.decimals[c]);
      }
      out << '\n';
    }
  }
}

// Answers one row for each depth, in the order given, repeats included.
int RunVolume(const ChartOptions& o, std::ostream& out) {
  const CheckedTank tank = CheckDescription(o.description);
  const std::string unit = o.metric ? "_l" : "_gal";
  // Names, then no rows yet, then the decimals: the depth as general digits, the two volumes with
  // two decimals.
  MachineTable table{{o.metric ? "depth_cm" : "depth_in", "actual" + unit, "nominal" + unit},
                     {},
                     {GeneralDigits, 2, 2}};
  const TankModel model = ModelFor(tank, o.table, o.metric);
  // The model measures in inches, whatever the command line uses. A height of 42.5 in is named to
  // a metric user as 42.5 x 2.54 = 107.95 cm.
  const double height = model.height * (o.metric ? CentimetresPerInch : 1);
  for (const std::string& text : o.amounts) {
    const double depth = Amount(text, "depth", 0, height, o.metric ? "cm" : "in");
    // The depth stays in the user's unit; the metric flag tells RowAtDepth which one that is, and
    // the volumes come back to match the column names.
    const GaugeRow row = RowAtDepth(model, tank.nominal, depth, o.metric);
    table.rows.push_back({depth, row.actual, row.nominal});
  }
  // Written only after the last depth has been read, so a bad third argument gives its error with
  // no rows printed before it.
  WriteAnswers(o, table, out);
  return 0;
}

// The inverse of RunVolume: a volume goes in and a stick reading comes out. With --nominal the
// volumes are looked up against the nominal figures instead of the actual ones.
int RunDepth(const ChartOptions& o, std::ostream& out) {
  const CheckedTank tank = CheckDescription(o.description);
  MachineTable table{{o.metric ? "volume_l" : "volume_gal", o.metric ? "depth_cm" : "depth_in"},
                     {},
                     {GeneralDigits, 2}};
  // What the stick can read: from 0 to full for a level tank; a pitched one
  // may hold oil at a reading of 0 and air at a reading of its height. Its
  // range is named by the hundredths within it; a level tank's, as ever, by
  // its full volume to the nearest hundredth.
  const TankModel model = ModelFor(tank, o.table, o.metric);
  // Asked for with the same nominal and metric flags as DepthForVolume below, so that the limits
  // and the answers speak of the same volumes.
  const VolumeRange range = ReadableVolumes(model, tank.nominal, o.nominal, o.metric);
  // Exact comparison of doubles: the tank counts as level only if its readable range starts at
  // exactly 0 and ends at exactly the full volume.
  const bool level = range.low == 0 && range.high == range.full;
  // Pitched limits are rounded inward, so that a figure named as a limit can really be read. A
  // range of 3.127 to 270.004 is named as 3.13 to 270. Rounded to the nearest, a low of 3.124
  // would be named as 3.12, which lies below what the stick can show.
  const double low = level ? 0 : std::ceil(range.low * 100) / 100;
  const double high = level ? std::round(range.high * 100) / 100
                            : std::floor(range.high * 100) / 100;
  for (const std::string& text : o.amounts) {
    // The limits are already in litres when --metric is set, since ReadableVolumes was told so;
    // they need no conversion here.
    const double volume = Amount(text, "volume", low, high, o.metric ? "L" : "gal");
    table.rows.push_back(
        {volume, DepthForVolume(model, tank.nominal, volume, o.nominal, o.metric)});
  }
  WriteAnswers(o, table, out);
  return 0;
}

// -- order and delivery -------------------------------------------------------

// "90%" (of the actual full volume), or a volume in the output unit.
FillLimit FillLimitOf(const std::string& text, bool metric) {
  // The text's form alone decides between a percent and a volume. The metric flag plays no part in
  // the reading, only in the wording of the error; OrderAt gets it to know the volume's unit.
  const std::optional<FillLimit> limit = ParseFillLimit(text);
  if (!limit) {
    throw UsageError("--fill-limit '" + ShownText(text) + "' is not a limit: give a percent of the full " +
                     "volume, such as 90%, or a volume in " + (metric ? "litres" : "gallons"));
  }
  return *limit;
}

// The machine table, then in words what it says (the human form only).
void WriteAnswersAndWords(const ChartOptions& o, const MachineTable& table,
                          const std::string& words, std::ostream& out) {
  // With --csv or --json the words are left out, so that a script gets nothing but the table.
  WriteAnswers(o, table, out);
  if (!o.csv && !o.json) out << words << '\n';
}

int RunOrder(const ChartOptions& o, std::ostream& out) {
  const CheckedTank tank = CheckDescription(o.description);
  const std::string unit = o.metric ? "_l" : "_gal";
  const TankModel model = ModelFor(tank, o.table, o.metric);
  const double height = model.height * (o.metric ? CentimetresPerInch : 1);
  // front() is sure to exist: the parser demands exactly one STICK before this runs.
  const double stick = Amount(o.amounts.front(), "stick", 0, height, o.metric ? "cm" : "in");
  const OrderAnswer answer = OrderAt(model, tank.nominal, stick,
                                     FillLimitOf(o.fillLimit, o.metric), o.metric);
  // A single row. The reading is taken from the answer rather than from the text typed, so the
  // table shows what OrderAt worked with.
  const MachineTable table{
      {o.metric ? "stick_cm" : "stick_in", "volume" + unit, "fill_limit" + unit, "order" + unit},
      {{answer.reading, answer.volume, answer.limit, answer.order}},
      {GeneralDigits, 2, 2, 2}};
  WriteAnswersAndWords(o, table, OrderWords(answer, o.metric), out);
  return 0;
}

// Compares what the ticket claims with what the chart says was added between two stick readings.
// The tolerance and the verdict come from CheckDelivery and DeliveryVerdict, not from here.
int RunDelivery(const ChartOptions& o, std::ostream& out) {
  const CheckedTank tank = CheckDescription(o.description);
  const std::string unit = o.metric ? "_l" : "_gal";
  const char* length = o.metric ? "cm" : "in";
  const TankModel model = ModelFor(tank, o.table, o.metric);
  const double height = model.height * (o.metric ? CentimetresPerInch : 1);
  // Indexes 0 to 2 are in range because the parser demands exactly three values, and their order
  // on the command line fixes what each one means.
  const double before = Amount(o.amounts[0], "stick before", 0, height, length);
  const double after = Amount(o.amounts[1], "stick after", 0, height, length);
  // fullGallons is in gallons whatever the flag, so it is turned into litres here to match the
  // unit of the ticket.
  const double full = model.fullGallons() * (o.metric ? LitresPerGallon : 1);
  // Rounded to the hundredth that the message names, so that a ticket equal to the named limit is
  // accepted. A full volume of 275.004 gives 275: a ticket of 275 passes and 275.01 is refused.
  const double most = std::round(full * 100) / 100;
  const char* const volume = o.metric ? "L" : "gal";
  const double ticket = Amount(o.amounts[2], "ticket", 0, most, volume);
  // No delivery puts more into a tank than it holds full.
  if (ticket > most) {
    throw UsageError("ticket " + MachineNumber(ticket, GeneralDigits) + " " + volume +
                     " is out of range: it must be from 0 to " + MachineNumber(most, GeneralDigits) +
                     " " + volume);
  }
  const DeliveryAnswer answer =
      CheckDelivery(model, tank.nominal, before, after, ticket, o.metric);
  // A row holds only doubles, so agrees is written as 1 or 0, in JSON as well. The eight names,
  // values and decimals must be kept in the same order.
  const MachineTable table{{o.metric ? "before_cm" : "before_in", o.metric ? "after_cm" : "after_in",
                            "ticket" + unit, "chart" + unit, "difference" + unit,
                            "difference_percent", "stick_error" + unit, "agrees"},
                           {{answer.before, answer.after, answer.ticket, answer.chart,
                             answer.difference, answer.percent, answer.stickError,
                             answer.agrees ? 1.0 : 0.0}},
                           {GeneralDigits, GeneralDigits, 2, 2, 2, 1, 2, 0}};
  // The disagreement of a ticket is an answer, not a failure: the status is 0 either way, and a
  // script has to look at the agrees column.
  WriteAnswersAndWords(o, table, DeliveryVerdict(answer, o.metric), out);
  return 0;
}

// -- render of a metafile -----------------------------------------------------

int RunRender(const PageOptions& options) {
  // A file name of "-" means standard input. The test is kept because the error message below
  // needs a readable name in place of the dash.
  const bool standard = options.file == StandardStream;
  // Read outside the try block, so an error in reading the file keeps its own message and is not
  // given the name a second time. Both ways of reading stop at the same size limit.
  std::vector<std::uint8_t> bytes =
      standard ? ReadInputStream(STDIN_FILENO, StandardInputName, MaxMetafileBytes)
               : ReadInputFile(options.file, MaxMetafileBytes);
  QImage image;
  try {
    const Metafile picture = MetafileFromBytes(std::move(bytes));
    // A width that is not positive means that --width was not given, as the option accepts nothing
    // under 1; the picture's own size then decides.
    const int width = options.width > 0 ? options.width : NaturalRenderWidth(picture);
    // Only here: the chart commands start no Qt at all.
    EnsureGuiApplication();
    image = RenderMetafile(picture, width);
  } catch (const Error& error) {
    // A picture that will not read or play says which file it is.
    throw Error(QuotedName(standard ? StandardInputName : options.file) + ": " + error.what());
  }
  // Reached only with a finished image, so a picture that fails to read or draw leaves the PNG
  // file untouched. An error in writing is also kept clear of the handler above, which would blame
  // the input.
  WritePng(image, options.png);
  return 0;
}

// A render command line names a page file: --page or --grid given, or a file
// name ending in ".stm".
bool IsPageRender(const CLI::App& render, const PageOptions& options) {
  // Counting --page, rather than looking at its value, lets an explicit --page 1 choose the page
  // route. The name must be longer than the ending itself, and case matters: a.stm is a page file,
  // while ".stm" alone and a.STM go to the metafile route.
  const std::string& file = options.file;
  return render.count("--page") > 0 || options.grid ||
         (file.size() > 4 && file.compare(file.size() - 4, 4, ".stm") == 0);
}

// -- the command line ---------------------------------------------------------

const char* const Description =
    "Tank capacity charts, page files and printing from the command line.\n"
    "A tank DESCRIPTION is height, width and length in inches joined by x, then in\n"
    "parentheses the nominal capacity in whole gallons, 'gal' and a shape word:\n"
    "\"42.5x26.5x65 (275 gal Vertical)\". A FILE of '-' is standard input or output.\n"
    "Shape words: Vertical and Flat (an oval on its side), Round (a cylinder on its\n"
    "side), and where the text has no capital V, F or R, Upright (a cylinder on its\n"
    "end: its height, then its diameter as width and length) and Box:\n"
    "  \"27x44x60 (275 gal Flat)\"  \"48x48x72 (550 gal Round)\"\n"
    "  \"60x48x48 (450 gal Upright)\"  \"30x40x72 (375 gal Box)\"\n"
    "Options follow the shape word, each after a comma. Heads stand beyond the\n"
    "length, on a Round tank whose height and width are equal:\n"
    "  hemi heads    half spheres      \"48x48x120 (1000 gal Round, hemi heads)\"\n"
    "  2:1 heads     half ellipsoids   \"48x48x120 (1000 gal Round, 2:1 heads)\"\n"
    "  f&d heads     flanged, dished   \"48x48x120 (1000 gal Round, f&d heads)\"\n"
    "  cone heads A  cones A in long   \"48x48x120 (1000 gal Round, cone heads 12)\"\n"
    "  dish heads A  dishes A in deep  \"48x48x120 (1000 gal Round, dish heads 6)\"\n"
    "A tank on its side may lie pitched, its bottom rising away from one end:\n"
    "  pitch P in/ft  P inches a foot, 0 to 3 (0.25 or 1/4), from the end that the\n"
    "                 length is measured from; it needs\n"
    "  stick X        where the stick stands, X inches along the length from there:\n"
    "                 \"44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 6)\"\n"
    "The chart's depths are stick readings: a pitched tank may hold oil at 0.";

void AddColumns(CLI::App& command, std::string& columns) {
  // default_str only sets the text shown in the help; the value used when the option is absent is
  // the one the string already holds.
  command.add_option("--columns", columns, "the gallon columns to show")
      ->check(CLI::IsMember({"both", "actual", "nominal"}))
      ->default_str("both");
}

// A file or queue named by an option: an empty name would quietly mean the
// default printer or no file at all.
const CLI::Validator NonEmpty(
    [](std::string& value) { return value.empty() ? std::string("the name is empty") : std::string(); },
    "");

// An option whose value may not be empty: empty, it would quietly mean the
// option was not given.
CLI::Validator Given(const std::string& what) {
  // A CLI11 validator returns an empty string to accept and a message to refuse. The text is
  // captured by copy, since the validator is used long after this call has returned.
  return CLI::Validator(
      [what](std::string& value) { return value.empty() ? "it is empty: " + what : std::string(); },
      "");
}

// Conversion and arithmetic errors met while a description is charted say
// which description they come from.
template <typename Run>
int AboutDescription(const std::string& description, Run run) {
  // Wraps a command's run and hands its status on. Only the two error types below are reworded;
  // anything else, usage errors for instance, passes through to RunCli as it was thrown.
  try {
    return run();
  } catch (const ConvertError& error) {
    // The text it quotes is part of the description: shortened as it is.
    const std::string what = error.Text().empty() && error.Rest().empty()
                                 ? std::string(error.what())
                                 : "'" + ShownText(error.Text()) + "'" + error.Rest();
    // Rethrown as a plain Error, so RunCli reports it with status 1: the work failed, rather than
    // the command line being wrong.
    throw Error("\"" + ShownText(description) + "\": " + what);
  } catch (const MathError& error) {
    throw Error("\"" + ShownText(description) + "\": " + error.what());
  }
}

// The extra arguments of a command line, in the order they were given (the
// parser's own message lists them as it met them, from the line's end).
std::string ExtrasMessage(const std::vector<std::string>& extras) {
  // Wants the arguments in command-line order, which is how the command's remaining() hands them
  // over.
  std::string message = extras.size() > 1 ? "The following arguments were not expected:"
                                          : "The following argument was not expected:";
  for (const std::string& extra : extras) message += " " + ShownText(extra);
  return message;
}

// What a command needs memory for, in the out-of-memory message.
const char* MemoryFor(const std::string& command) {
  // The words must match the subcommand names registered in RunCli. A name not listed, such as
  // order or delivery, gives an empty text and the message stays a bare "Not enough memory".
  if (command == "chart") return " for the chart";
  if (command == "volume") return " for the volumes";
  if (command == "depth") return " for the depths";
  if (command == "render") return " for the image";
  if (command == "pages") return " for the pages";
  if (command == "print") return " for printing";
  if (command == "info") return " for the page file";
  if (command == "fit") return " for the fit";
  if (command == "book") return " for the tank book";
  return "";
}

void AddMachineOutput(CLI::App& command, ChartOptions& o) {
  // Flags bind to o by reference, so o has to outlive the parse.
  auto* csv = command.add_flag("--csv", o.csv, "CSV with a header line, numbers with a point");
  auto* json = command.add_flag("--json", o.json, "one JSON array of objects, numbers with a point");
  // Giving both is a usage error. The writers rely on it: they test csv first and would silently
  // ignore json.
  csv->excludes(json);
}

const char* const TableHelp =
    "the tank's chart as CSV (- for standard input): header depth,volume "
    "(depth_cm,volume_l with --metric), a row from depth 0 up";

// The pages are the whole-inch chart in gallons: their table is too.
const char* const PagesTableHelp =
    "the tank's chart as CSV (- for standard input): header depth,volume "
    "(inches, gallons), a row from depth 0 up";

void AddTable(CLI::App& command, std::string& table, const char* help = TableHelp) {
  // An empty table name is refused here because the commands take an empty string to mean that no
  // --table was given.
  command.add_option("--table", table, help)->type_name("FILE")->check(NonEmpty);
}

}  // namespace

// Runs in two stages: the parse, whose errors are usage errors with status 2, then the one chosen
// command, whose exceptions are turned into messages and a status. Results go to out and messages
// to err, and the status is returned instead of ending the process.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool errTerminal) {
  CLI::App app(Description, Program);
  app.set_version_flag("--version", std::string(Program) + " " + KELVANE_VERSION);
  // Exactly one command: none at all is a parse error too, handled below.
  app.require_subcommand(1);
  app.footer("Exit status: 0 done, 1 the work failed, 2 a usage error.\n"
             "See kelvane3-cli(1) for every option.");

  // One set of options per command, so that a value parsed for one cannot show up in another. The
  // parser keeps references to them, so they must be declared before the options and live until
  // the command has run.
  ChartOptions chart, volume, depth, order, delivery;
  PageOptions render, pages, print, info;

  auto* chartCmd = app.add_subcommand("chart", "the capacity chart of a tank, a row per step");
  chartCmd->add_option("DESCRIPTION", chart.description, "the tank")->required();
  AddColumns(*chartCmd, chart.columns);
  AddMachineOutput(*chartCmd, chart);
  chartCmd->add_option("--step", chart.step,
                       "rows every S inches (cm with --metric), 1/16 to 12 inches, as 0.25 or 1/4")
      ->check(Given("give the rows' step, such as 0.25 or 1/4"));
  // The emptied description keeps the range itself out of the help line, where it would follow the
  // N.
  chartCmd->add_option("--max-rows", chart.maxRows,
                       "build a chart of up to N rows (default " + std::to_string(MaxChartRows) +
                           ", as the windows)")
      ->type_name("N")
      ->check(CLI::Range(std::int64_t{1}, MaxRowsLimit).description(""));
  chartCmd->add_flag("--metric", chart.metric, "depth in centimetres, volumes in litres");
  chartCmd->add_flag("--percent", chart.percent, "add the percent full of the actual volume");
  chartCmd->add_flag("--ullage", chart.ullage, "add the room left to fill, actual and nominal");
  AddTable(*chartCmd, chart.table);

  auto* volumeCmd = app.add_subcommand("volume", "actual and nominal volume at given depths");
  volumeCmd->add_option("DESCRIPTION", volume.description, "the tank")->required();
  // Bound to a vector, so it takes as many depths as are given, at least one.
  volumeCmd->add_option("DEPTH", volume.amounts, "depths in inches (cm with --metric)")
      ->required();
  volumeCmd->add_flag("--metric", volume.metric, "depths in centimetres, volumes in litres");
  AddMachineOutput(*volumeCmd, volume);
  AddTable(*volumeCmd, volume.table);

  auto* depthCmd = app.add_subcommand("depth", "the depth at which the tank holds a volume");
  depthCmd->add_option("DESCRIPTION", depth.description, "the tank")->required();
  depthCmd->add_option("VOLUME", depth.amounts, "volumes in gallons (litres with --metric)")
      ->required();
  depthCmd->add_flag("--nominal", depth.nominal, "the volumes are nominal, not actual");
  depthCmd->add_flag("--metric", depth.metric, "volumes in litres, depths in centimetres");
  AddMachineOutput(*depthCmd, depth);
  AddTable(*depthCmd, depth.table);

  auto* orderCmd = app.add_subcommand("order", "what can be ordered with the stick reading given");
  orderCmd->add_option("DESCRIPTION", order.description, "the tank")->required();
  // The field is a vector shared with the other commands, which would take any number of values;
  // expected(1) holds it to a single reading.
  orderCmd->add_option("STICK", order.amounts, "the stick reading in inches (cm with --metric)")
      ->required()
      ->expected(1);
  orderCmd->add_option("--fill-limit", order.fillLimit,
                       "fill up to L: a percent of the actual full volume (90%) or a volume")
      ->check(Given("give a percent of the full volume, such as 90%, or a volume"));
  orderCmd->add_flag("--metric", order.metric, "readings in centimetres, volumes in litres");
  AddMachineOutput(*orderCmd, order);
  AddTable(*orderCmd, order.table);

  auto* deliveryCmd = app.add_subcommand(
      "delivery", "a delivery's ticket against the chart: the sticks before and after");
  deliveryCmd->add_option("DESCRIPTION", delivery.description, "the tank")->required();
  // One positional that takes exactly three values, so RunDelivery can index them without a check
  // of its own.
  deliveryCmd->add_option("BEFORE AFTER TICKET", delivery.amounts,
                          "the stick before and after (inches, cm with --metric) and the "
                          "ticket's volume (gallons, litres)")
      ->required()
      ->expected(3);
  deliveryCmd->add_flag("--metric", delivery.metric, "readings in centimetres, volumes in litres");
  AddMachineOutput(*deliveryCmd, delivery);
  AddTable(*deliveryCmd, delivery.table);

  auto* renderCmd = app.add_subcommand(
      "render", "draw a metafile (.emf, .wmf) or a page of a page file (.stm) as PNG");
  renderCmd->add_option("FILE", render.file, "the picture or page file")->required();
  renderCmd->add_option("--png", render.png, "the PNG file to write")->required()->check(NonEmpty);
  renderCmd->add_option("--width", render.width,
                        "the image width in pixels, 1 to " + std::to_string(MaxRenderWidth) +
                            ", the image at most " + std::to_string(MaxRenderPixels / 1000000) +
                            " million pixels")
      ->type_name("PX")
      ->check(CLI::Range(1, MaxRenderWidth).description(""));
  renderCmd->add_option("--page", render.page, "the page of a page file (default 1)")
      ->check(CLI::Range(1, 1 << 30));
  // This flag also decides the route: with it the file is treated as a page file whatever its
  // name.
  renderCmd->add_flag("--grid", render.grid, "with the preview's one-inch grid and outlines");

  auto* pagesCmd = app.add_subcommand(
      "pages", "record a tank's chart on printer pages, as Print chart does, into a page file");
  pagesCmd->add_option("DESCRIPTION", pages.description, "the tank")->required();
  pagesCmd->add_option("-o,--output", pages.file, "the page file to write")
      ->required()
      ->check(NonEmpty);
  AddColumns(*pagesCmd, pages.columns);
  pagesCmd->add_option("--printer", pages.printer, "the CUPS queue to lay the pages out for")
      ->check(NonEmpty);
  AddTable(*pagesCmd, pages.table, PagesTableHelp);

  auto* printCmd = app.add_subcommand("print", "print a page file: every page, or pages F to T");
  printCmd->add_option("FILE", print.file, "the page file")->required();
  auto* printer = printCmd->add_option("--printer", print.printer, "a CUPS queue")->check(NonEmpty);
  auto* pdf = printCmd->add_option("--pdf", print.pdf, "a PDF file to print into")->check(NonEmpty);
  // A print goes to a queue or into a PDF, never both; naming the two is a usage error.
  printer->excludes(pdf);
  auto* from = printCmd->add_option("--from", print.from, "the first page of the range")
                   ->check(CLI::Range(1, 1 << 30));
  auto* to = printCmd->add_option("--to", print.to, "the last page of the range")
                 ->check(CLI::Range(1, 1 << 30));
  // Each end of the range needs the other, so RunPrint is given both or neither.
  from->needs(to);
  to->needs(from);
  printCmd->add_option("--copies", print.copies, "the number of copies")->check(CLI::Range(1, 999));
  printCmd->add_flag("--verbose", print.verbose, "a line a page printed, as a log keeps it");

  auto* infoCmd = app.add_subcommand("info", "the pages of a page file, each checked as Load does");
  infoCmd->add_option("FILE", info.file, "the page file")->required();

  FitOptions fit;
  auto* fitCmd = app.add_subcommand(
      "fit", "fit a tank's dimensions to a maker's chart, readings or deliveries");
  fitCmd->add_option("DESCRIPTION", fit.description, "the shape and the starting dimensions")
      ->required();
  fitCmd->add_option("FILE", fit.file, "the points: CSV with a header line ('-' standard input)")
      ->required();
  // Kept, unlike the other options, because the dispatch below asks it whether --vary appeared on
  // the command line.
  CLI::Option* const varyOption = fitCmd->add_option(
      "--vary", fit.vary, "the dimensions to fit, such as H,L (default: all the shape uses)");
  fitCmd->add_flag("--fit-pitch", fit.pitch, "fit the pitch too (the stick stays where it is)");
  fitCmd->add_flag("--metric", fit.metric, "the file in centimetres and litres");
  fitCmd->add_flag("--json", fit.json, "one JSON object, every digit of each number");
  const char* const fitFooter =
      "FILE columns, by name in the header line, in any order:\n"
      "  depth,volume               a stick reading and what the tank holds there\n"
      "                             (a maker's chart, or readings at known contents)\n"
      "  before,after,delivered     the stick before and after a delivery, and the\n"
      "                             ticket's volume\n"
      "  kind and both sets         each row 'level' or 'delivery'\n"
      "Inches and gallons; with --metric depth_cm, volume_l, before_cm, after_cm,\n"
      "delivered_l. Numbers with a point.\n\n";

  BookOptions bookOptions;
  const BookCommands bookCmds = AddBookCommands(app, bookOptions);

  // Called with a filter, get_subcommands lists the commands that are defined; without one, as
  // further down, it lists those met in the parse. Nothing has been parsed yet, so the plain call
  // would give an empty list here.
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    // The book command keeps the footer it has from AddBookCommands.
    if (command == bookCmds.book) continue;
    command->footer("Exit status: 0 done, 1 the work failed, 2 a usage error.");
  }
  // Has to come after the loop, which would otherwise replace the column help with the plain
  // footer.
  fitCmd->footer(std::string(fitFooter) + "Exit status: 0 done, 1 the work failed, 2 a usage error.");

  // CLI11 takes a vector of arguments from its back, so it wants them reversed: "info pages.stm"
  // is passed as "pages.stm", "info".
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // Requests for help and version arrive as exceptions derived from ParseError, so their
    // handlers must stand before the general one or they would be reported as errors.
    const auto used = app.get_subcommands();
    if (used.empty()) {
      out << app.help();
    } else {
      // The innermost command given: `book log --help` is the log's help.
      CLI::App* command = used.front();
      std::string parents = Program;  // the words before the command's own
      while (!command->get_subcommands().empty()) {
        // For `book log --help` the loop runs once: parents becomes "kelvane3-cli book" and
        // command becomes log, so the usage line reads "kelvane3-cli book log".
        parents += " " + command->get_name();
        command = command->get_subcommands().front();
      }
      out << command->help(parents);
    }
    return 0;
  } catch (const CLI::CallForVersion& version) {
    // The exception's text is the version line set by set_version_flag.
    out << version.what() << '\n';
    return 0;
  } catch (const CLI::ParseError& error) {
    const auto used = app.get_subcommands();
    // The parser's own message is the default; it is replaced only where a clearer one can be made
    // from the arguments.
    std::string message = error.what();
    if (used.empty()) {
      // The first word that is no option names the command.
      const auto word = std::find_if(args.begin(), args.end(), [](const std::string& arg) {
        // An empty argument counts as a word, so it is reported as a command that does not exist.
        return arg.empty() || arg[0] != '-';
      });
      // If every argument starts with a dash there is no such word, and the parser's message
      // stays.
      if (word != args.end()) message = "'" + ShownText(*word) + "' is not a command";
    } else if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
      message = ExtrasMessage(used.front()->remaining());
    }
    // Builds the path for the hint, so that a mistake in `book log` suggests "kelvane3-cli book
    // log --help" and not the help of the whole program.
    std::string command = used.empty() ? "" : " " + used.front()->get_name();
    for (CLI::App* inner = used.empty() ? nullptr : used.front();
         inner != nullptr && !inner->get_subcommands().empty();) {
      // The step that moves the loop on: its header has none, and it ends at the command with no
      // parsed subcommand under it.
      inner = inner->get_subcommands().front();
      command += " " + inner->get_name();
    }
    // The parser's messages quote what was given: never more than a few lines.
    err << Program << ": " << ShownText(message, 5 * ShownTextLimit) << '\n'
        << "Try '" << Program << command << " --help' for more information.\n";
    return 2;
  }

  try {
    // A command tests true if it was met in the parse. Those that take a DESCRIPTION run inside
    // AboutDescription, so that errors in conversion and arithmetic name the tank.
    if (*chartCmd) return AboutDescription(chart.description, [&] { return RunChart(chart, out); });
    if (*volumeCmd) {
      return AboutDescription(volume.description, [&] { return RunVolume(volume, out); });
    }
    if (*depthCmd) return AboutDescription(depth.description, [&] { return RunDepth(depth, out); });
    if (*orderCmd) return AboutDescription(order.description, [&] { return RunOrder(order, out); });
    if (*deliveryCmd) {
      return AboutDescription(delivery.description, [&] { return RunDelivery(delivery, out); });
    }
    // No tank is described here, so there is no wrapper; RunRender puts the file's name on its
    // errors itself.
    if (*renderCmd) return IsPageRender(*renderCmd, render) ? RunRenderPage(render) : RunRender(render);
    if (*pagesCmd) return AboutDescription(pages.description, [&] { return RunPages(pages, out); });
    if (*printCmd) {
      // --verbose wins over the terminal. Without it, progress is rewritten in place only where
      // err is a terminal, and a redirected err gets none.
      print.progress = print.verbose ? Progress::Lines
                                     : errTerminal ? Progress::InPlace : Progress::Quiet;
      return RunPrint(print, out, err);
    }
    if (*infoCmd) return RunInfo(info, out);
    if (*bookCmds.book) return RunBook(bookCmds, bookOptions, out, err);
    if (*fitCmd) {
      // Records that the option was present, which its value alone cannot tell when that value is
      // empty.
      fit.varyGiven = varyOption->count() > 0;
      return AboutDescription(fit.description, [&] { return RunFit(fit, out, err); });
    }
    // Not reached after a successful parse, which guarantees one command; it gives the function a
    // value on every path.
    return 2;
  } catch (const UsageError& error) {
    // Usage and range errors stand ahead of the general Error and give 2, so a script can tell a
    // wrong command line from work that failed.
    err << Program << ": " << ShownText(error.what(), 0) << '\n';
    return 2;
  } catch (const RangeError& error) {
    err << Program << ": " << ShownText(error.what(), 0) << '\n';
    return 2;
  } catch (const Error& error) {
    err << Program << ": " << ShownText(error.what(), 0) << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    const auto used = app.get_subcommands();
    // Names the kind of work that ran out of memory, taken from the outermost command, so `book
    // log` is reported as the tank book.
    err << Program << ": Not enough memory" << (used.empty() ? "" : MemoryFor(used.front()->get_name()))
        << '\n';
    return 1;
  }
}

}  // namespace kelvane
