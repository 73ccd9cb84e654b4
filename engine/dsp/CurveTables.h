#pragma once

#include <array>

// Measured transfer characteristics behind the table-driven curves. The data lives in
// CurveTables.cpp, which tools/generate_curve_tables.py writes; do not edit it by hand.
//
// 200-entry magnitude tables: entry 0 is 0 and magnitudes never decrease. The curves read them
// through tableLookup200 with a sign copy, so only magnitudes are stored.
// 4097-entry tube tables: signed transfer curves over x in [-12, 12], step 24/4096, entry 2048
// (x = 0) exactly 0.

using CurveTable200 = std::array<float, 200>;
using TubeTable = std::array<float, 4097>;

extern const CurveTable200 transformerCoreTable;
extern const CurveTable200 asymmetricPositiveTable;
extern const CurveTable200 asymmetricNegativeTable;
extern const CurveTable200 kneeTableA;
extern const CurveTable200 kneeTableB;
extern const CurveTable200 kneeTableC;

extern const TubeTable analogTubeTable1;
extern const TubeTable analogTubeTable2;
extern const TubeTable analogTubeTable3;
