#include "print/cups_printer.h"

#include <cups/cups.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "print/default_printer.h"
#include "text/error.h"

namespace kelvane {

namespace {

constexpr int FallbackDpi = 600;  // when the queue names no resolution
constexpr int FallbackMarginDots = 100;

std::string CupsMessage() {
  const char* message = cupsLastErrorString();
  return message != nullptr && *message != '\0' ? message : "unknown CUPS error";
}

// Hundredths of a millimetre to dots.
int Dots(int hundredthsOfMm, int dpi) {
  return static_cast<int>(std::lround(hundredthsOfMm * static_cast<double>(dpi) / 2540.0));
}

}  // namespace

// The queue as CUPS describes it; owns the libcups structures.
struct CupsPrinter::Destination {
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;  // null when the queue did not answer
  bool hasMedia = false;
  cups_size_t media{};

  ~Destination() {
    if (info != nullptr) cupsFreeDestInfo(info);
    if (dest != nullptr) cupsFreeDests(1, dest);
  }

  // The queue's default resolution, or the fallback.
  void Resolution(int& dpiX, int& dpiY) const {
    dpiX = dpiY = FallbackDpi;
    if (info == nullptr) return;
    ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (attr == nullptr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION) return;
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int x = ippGetResolution(attr, 0, &y, &units);
    if (units == IPP_RES_PER_CM) {
      x = static_cast<int>(std::lround(x * 2.54));
      y = static_cast<int>(std::lround(y * 2.54));
    }
    if (x > 0 && y > 0) {
      dpiX = x;
      dpiY = y;
    }
  }
};

CupsPrinter::CupsPrinter(const std::string& name)
    : name_(name), destination_(std::make_unique<Destination>()) {
  const std::size_t slash = name.find('/');
  const std::string queue = name.substr(0, slash);
  const std::string instance = slash == std::string::npos ? std::string() : name.substr(slash + 1);
  Destination& d = *destination_;
  d.dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                            instance.empty() ? nullptr : instance.c_str());
  if (queue.empty() || d.dest == nullptr) throw Error("Printer '" + name + "' is not installed");

  d.info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, d.dest);
  if (d.info != nullptr) {
    // The paper the user set for the queue, else the queue's own default (a
    // driver queue's page size). cupsGetDestMediaDefault answers Letter for
    // some A4 queues, so the default is looked up by its name first.
    const char* media = cupsGetOption("media", d.dest->num_options, d.dest->options);
    if (media == nullptr) {
      if (ipp_attribute_t* byDefault = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d.dest, d.info, "media")) {
        media = ippGetString(byDefault, 0, nullptr);
      }
    }
    d.hasMedia =
        media != nullptr &&
        cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, d.dest, d.info, media, 0, &d.media) != 0;
    if (!d.hasMedia) {
      d.hasMedia = cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, d.dest, d.info, 0, &d.media) != 0;
    }
    d.hasMedia = d.hasMedia && d.media.width > 0 && d.media.length > 0;
  }

  int dpiX = 0;
  int dpiY = 0;
  d.Resolution(dpiX, dpiY);
  if (d.hasMedia) {
    const Size sheet{Dots(d.media.width, dpiX), Dots(d.media.length, dpiY)};
    geometry_ = PageGeometry::FromMargins(dpiX, dpiY, sheet, Dots(d.media.left, dpiX),
                                          Dots(d.media.top, dpiY), Dots(d.media.right, dpiX),
                                          Dots(d.media.bottom, dpiY));
  } else {
    // A queue that does not tell its paper: the user's paper with the
    // embedded default's margin.
    const int marginX = FallbackMarginDots * dpiX / FallbackDpi;
    const int marginY = FallbackMarginDots * dpiY / FallbackDpi;
    geometry_ = PageGeometry::FromMargins(dpiX, dpiY, PaperDots(UserPaper(), dpiX, dpiY), marginX,
                                          marginY, marginX, marginY);
  }
}

CupsPrinter::~CupsPrinter() = default;

void CupsPrinter::HandOver(PdfSpool& spool, const std::string& jobTitle, int copies) {
  if (!spool.Drawn()) return;
  const std::string& pdfPath = spool.Path();
  Destination& d = *destination_;
  if (d.info == nullptr) d.info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, d.dest);
  if (d.info == nullptr) throw Error("Cannot print on " + name_ + ": " + CupsMessage());

  std::ifstream pdf(pdfPath, std::ios::binary);
  if (!pdf) throw Error("Cannot read the print spool file " + pdfPath);

  cups_option_t* options = nullptr;
  int optionCount = cupsAddIntegerOption("copies", copies, 0, &options);
  if (d.hasMedia) {
    optionCount = cupsAddDestMediaOptions(CUPS_HTTP_DEFAULT, d.dest, d.info, 0, &d.media,
                                          optionCount, &options);
  }
  // CUPS names a job without a title itself.
  const char* title = jobTitle.empty() ? nullptr : jobTitle.c_str();
  int jobId = 0;
  const ipp_status_t created = cupsCreateDestJob(CUPS_HTTP_DEFAULT, d.dest, d.info, &jobId, title,
                                                 optionCount, options);
  cupsFreeOptions(optionCount, options);
  if (created > IPP_STATUS_OK_EVENTS_COMPLETE || jobId <= 0) {
    throw Error("Cannot print on " + name_ + ": " + CupsMessage());
  }

  const auto fail = [&]() {
    const std::string message = "Cannot print on " + name_ + ": " + CupsMessage();
    cupsCancelDestJob(CUPS_HTTP_DEFAULT, d.dest, jobId);
    throw Error(message);
  };
  if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, d.dest, d.info, jobId, title, CUPS_FORMAT_PDF, 0,
                            nullptr, 1) != HTTP_STATUS_CONTINUE) {
    fail();
  }
  std::vector<char> buffer(64 * 1024);
  while (pdf) {
    pdf.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::streamsize got = pdf.gcount();
    if (got > 0 && cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer.data(),
                                        static_cast<std::size_t>(got)) != HTTP_STATUS_CONTINUE) {
      fail();
    }
  }
  if (!pdf.eof()) fail();
  if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, d.dest, d.info) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    fail();
  }
  lastJobId_ = jobId;
}

}  // namespace kelvane
