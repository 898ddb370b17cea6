// SPDX-License-Identifier: MIT
#include "print/cups_printer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "io/interrupt.h"
#include "print/cups_library.h"
#include "print/default_printer.h"
#include "text/error.h"

namespace kelvane {

namespace {

constexpr int FallbackDpi = 600;  // when the queue names no resolution
constexpr int FallbackMarginDots = 100;

constexpr const char* NotRunning = "the print system (CUPS) is not running or cannot be reached";

std::string CupsMessage() {
  const CupsLibrary& cups = Cups();
  const char* message = cups.cupsLastErrorString();
  return message != nullptr && *message != '\0' ? message : "unknown CUPS error";
}

// Hundredths of a millimetre to dots.
int Dots(int hundredthsOfMm, int dpi) {
  return static_cast<int>(std::lround(hundredthsOfMm * static_cast<double>(dpi) / 2540.0));
}

bool SameText(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The queue as the scheduler describes it at the moment of asking.
struct QueueState {
  bool reachable = true;  // false: the scheduler did not answer at all
  bool known = false;     // the scheduler told the queue's state
  ipp_pstate_t state = IPP_PSTATE_IDLE;
  bool accepting = true;
  std::string message;  // printer-state-message, the reason an operator gave

  // The message, unless it only repeats what the state says (the scheduler's
  // own "Paused" and "Rejecting Jobs").
  std::string Reason(const char* stateWords) const {
    return message.empty() || SameText(message, stateWords) ? std::string() : message;
  }
  // Why this queue takes no jobs.
  std::string Rejection() const {
    std::string text = "the queue is rejecting jobs";
    if (state == IPP_PSTATE_STOPPED) text += " and is paused";
    const std::string reason = Reason("Rejecting Jobs");
    return reason.empty() ? text : text + " (" + reason + ")";
  }
};

// Asks the scheduler for the queue's state, accepting-jobs and state message,
// so that the answer is the queue as it is now, not as CUPS described it when
// the printer was made.
QueueState QueryQueue(const cups_dest_t& dest) {
  const CupsLibrary& cups = Cups();
  QueueState queue;
  std::string uri;
  if (const char* supported =
          cups.cupsGetOption("printer-uri-supported", dest.num_options, dest.options)) {
    uri = supported;
  } else {
    char assembled[HTTP_MAX_URI];
    const std::string resource = std::string("/printers/") + dest.name;
    cups.httpAssembleURI(HTTP_URI_CODING_ALL, assembled, sizeof assembled, "ipp", nullptr,
                         "localhost", 0, resource.c_str());
    uri = assembled;
  }
  ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  static const char* const Wanted[] = {"printer-state", "printer-state-message",
                                       "printer-is-accepting-jobs"};
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                     static_cast<int>(std::size(Wanted)), nullptr, Wanted);
  ipp_t* response = cups.cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  if (response == nullptr) {
    queue.reachable = cups.cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    return queue;
  }
  if (cups.ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
    queue.known = true;
    if (ipp_attribute_t* state = cups.ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
      queue.state = static_cast<ipp_pstate_t>(cups.ippGetInteger(state, 0));
    }
    if (ipp_attribute_t* accepting =
            cups.ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
      queue.accepting = cups.ippGetBoolean(accepting, 0) != 0;
    }
    if (ipp_attribute_t* message =
            cups.ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT)) {
      if (const char* text = cups.ippGetString(message, 0, nullptr)) queue.message = text;
    }
  }
  cups.ippDelete(response);
  return queue;
}

// Whether CUPS's answer to a job says that the scheduler has no room for it.
// The scheduler answers a document larger than its MaxRequestSize, or than
// its spool folder has room for, with HTTP 413 ("Request Entity Too Large");
// libcups passes that on as the HTTP status of the document's write
// (`transfer`), as IPP's request-entity status, or only as the status's text.
bool SpoolFull(http_status_t transfer, ipp_status_t status, const std::string& message) {
  return transfer == HTTP_STATUS_REQUEST_TOO_LARGE ||
         status == IPP_STATUS_ERROR_REQUEST_ENTITY || message == "Request Entity Too Large";
}

constexpr const char* SpoolFullReason = "the print system's spool is full";

}  // namespace

bool SchedulerAnswers() {
  const CupsLibrary& cups = Cups();
  http_t* http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                                   cups.cupsEncryption(), 1, 5000, nullptr);
  if (http == nullptr) return false;
  cups.httpClose(http);
  return true;
}

// The queue as CUPS describes it; owns the libcups structures.
struct CupsPrinter::Destination {
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;  // null when the queue did not answer
  bool hasMedia = false;
  cups_size_t media{};

  ~Destination() {
    // Anything to free came from the library, so it is loaded then, and
    // asking for it loads nothing; without it there is nothing. Nothing may
    // throw here: the printer may go while an error unwinds the stack.
    if (info == nullptr && dest == nullptr) return;
    const CupsLibrary* cups = CupsIfPresent();
    if (cups == nullptr) return;
    if (info != nullptr) cups->cupsFreeDestInfo(info);
    if (dest != nullptr) cups->cupsFreeDests(1, dest);
  }

  // The queue's default resolution, or the fallback.
  void Resolution(int& dpiX, int& dpiY) const {
    const CupsLibrary& cups = Cups();
    dpiX = dpiY = FallbackDpi;
    if (info == nullptr) return;
    ipp_attribute_t* attr =
        cups.cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (attr == nullptr || cups.ippGetValueTag(attr) != IPP_TAG_RESOLUTION) return;
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int x = cups.ippGetResolution(attr, 0, &y, &units);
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
  // Throws when libcups cannot be loaded: then no queue can be used.
  const CupsLibrary& cups = Cups();
  Destination& d = *destination_;
  d.dest = cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                                 instance.empty() ? nullptr : instance.c_str());
  if (!queue.empty() && d.dest == nullptr &&
      (cups.cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || !SchedulerAnswers())) {
    throw Error("Printer '" + name + "' cannot be looked up: " + NotRunning);
  }
  if (queue.empty() || d.dest == nullptr) throw Error("Printer '" + name + "' is not installed");

  d.info = cups.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, d.dest);
  if (d.info != nullptr) {
    // The paper the user set for the queue, else the queue's own default (a
    // driver queue's page size). cupsGetDestMediaDefault answers Letter for
    // some A4 queues, so the default is looked up by its name first.
    const char* media = cups.cupsGetOption("media", d.dest->num_options, d.dest->options);
    if (media == nullptr) {
      if (ipp_attribute_t* byDefault =
              cups.cupsFindDestDefault(CUPS_HTTP_DEFAULT, d.dest, d.info, "media")) {
        media = cups.ippGetString(byDefault, 0, nullptr);
      }
    }
    d.hasMedia = media != nullptr && cups.cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, d.dest, d.info,
                                                                 media, 0, &d.media) != 0;
    if (!d.hasMedia) {
      d.hasMedia =
          cups.cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, d.dest, d.info, 0, &d.media) != 0;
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

// Never throws: SpoolPrinter aborts a running job without throwing, and the
// destination only frees what libcups gave.
CupsPrinter::~CupsPrinter() = default;

void CupsPrinter::BeginDoc() {
  jobNotice_.clear();
  SpoolPrinter::BeginDoc();
}

std::string CupsPrinter::Refusal(http_status_t transfer) const {
  const CupsLibrary& cups = Cups();
  // The call's own status first: asking the queue again replaces it.
  const ipp_status_t status = cups.cupsLastError();
  const std::string message = CupsMessage();
  if (SpoolFull(transfer, status, message)) return SpoolFullReason;
  const QueueState now = QueryQueue(*destination_->dest);
  if (!now.reachable) return NotRunning;
  if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || (now.known && !now.accepting)) {
    return now.Rejection();
  }
  return "the print system refused the job: " + message;
}

void CupsPrinter::HandOver(PdfSpool& spool, const std::string& jobTitle, int copies) {
  const CupsLibrary& cups = Cups();
  jobNotice_.clear();
  if (!spool.Drawn()) return;
  const std::string& pdfPath = spool.Path();
  Destination& d = *destination_;
  const auto failure = [this](const std::string& reason) {
    return Error("Cannot print on " + name_ + ": " + reason);
  };

  // The queue as it is now: the scheduler may have stopped, or the queue been
  // told to reject jobs, since this printer was made.
  const QueueState queue = QueryQueue(*d.dest);
  if (!queue.reachable) throw failure(NotRunning);
  if (queue.known && !queue.accepting) throw failure(queue.Rejection());
  if (d.info == nullptr) d.info = cups.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, d.dest);
  if (d.info == nullptr) throw failure(Refusal());

  std::ifstream pdf(pdfPath, std::ios::binary);
  if (!pdf) throw Error("Cannot read the print spool file " + pdfPath);

  cups_option_t* options = nullptr;
  int optionCount = cups.cupsAddIntegerOption("copies", copies, 0, &options);
  if (d.hasMedia) {
    optionCount = cups.cupsAddDestMediaOptions(CUPS_HTTP_DEFAULT, d.dest, d.info, 0, &d.media,
                                               optionCount, &options);
  }
  // CUPS names a job without a title itself.
  const char* title = jobTitle.empty() ? nullptr : jobTitle.c_str();
  // From the job's creation until its document is in, a signal that would end
  // the program only stops the transfer here, so that the job is cancelled
  // rather than left empty in the queue.
  const InterruptDeferral deferral;
  int jobId = 0;
  const ipp_status_t created = cups.cupsCreateDestJob(CUPS_HTTP_DEFAULT, d.dest, d.info, &jobId,
                                                      title, optionCount, options);
  cups.cupsFreeOptions(optionCount, options);
  if (created > IPP_STATUS_OK_EVENTS_COMPLETE || jobId <= 0) {
    // A signal that cut the request short is the reason, not what CUPS said.
    ThrowIfInterrupted();
    throw failure(Refusal());
  }

  // The HTTP status of the document's transfer when it was refused.
  http_status_t transfer = HTTP_STATUS_CONTINUE;
  // Asks why before the job is cancelled below: cancelling replaces CUPS's
  // last error.
  const auto fail = [&]() {
    ThrowIfInterrupted();
    throw failure(Refusal(transfer));
  };
  try {
    ThrowIfInterrupted();
    transfer = cups.cupsStartDestDocument(CUPS_HTTP_DEFAULT, d.dest, d.info, jobId, title,
                                          CUPS_FORMAT_PDF, 0, nullptr, 1);
    if (transfer != HTTP_STATUS_CONTINUE) fail();
    std::vector<char> buffer(64 * 1024);
    while (pdf) {
      ThrowIfInterrupted();
      pdf.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      const std::streamsize got = pdf.gcount();
      if (got > 0) {
        transfer = cups.cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer.data(),
                                             static_cast<std::size_t>(got));
        if (transfer != HTTP_STATUS_CONTINUE) fail();
      }
    }
    if (!pdf.eof()) fail();
    ThrowIfInterrupted();
    if (cups.cupsFinishDestDocument(CUPS_HTTP_DEFAULT, d.dest, d.info) >
        IPP_STATUS_OK_EVENTS_COMPLETE) {
      fail();
    }
    // A signal while the document was finished: the run was ended before the
    // job was handed over, so the job goes too.
    ThrowIfInterrupted();
  } catch (...) {
    // A refused transfer, a signal that ends the program, or out of memory
    // while sending: the job the scheduler holds is not left pending.
    cups.cupsCancelDestJob(CUPS_HTTP_DEFAULT, d.dest, jobId);
    throw;
  }
  lastJobId_ = jobId;

  // A paused queue takes the job and holds it: it is not lost, but nothing
  // comes out until someone resumes the queue.
  if (queue.known && queue.state == IPP_PSTATE_STOPPED) {
    const std::string reason = queue.Reason("Paused");
    jobNotice_ = "The job waits in the queue " + name_ + ", which is paused" +
                 (reason.empty() ? std::string() : " (" + reason + ")") +
                 "; it prints when the queue is resumed.";
  }
}

}  // namespace kelvane
