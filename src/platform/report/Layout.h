#pragma once
// Internal: the layout engine shared by reports and composite jobs, and the
// device that text is measured on (1200 dots per inch, the same for layout
// and painting, so that lines break alike on every printer and screen).

#include "platform/report/Report.h"

class QPaintDevice;

namespace vitaro::report {

constexpr double kLayoutDpi = 1200.0;
inline double mmFromLayout(double px) { return px * 25.4 / kLayoutDpi; }
inline double layoutFromMm(double mm) { return mm * kLayoutDpi / 25.4; }
QPaintDevice* measuringDevice();

// Lays out reports one after the other on one page setup.
Document layoutReports(const PageSetup& setup, const std::vector<Report*>& reports, const QString& title);

}  // namespace vitaro::report
