/*
 * Both launchers reset the shared Rept, choose its report number by family, and return the answer
 * of DoReport. The reset comes first, or it would wipe the number.
 */
#include "print/jobs/DisplayPDF.h"

#include "app/SharedState.h"
#include "print/jobs/rept.h"

bool DisplayPDF::PrintEmployer()
{
    Rept = REPDATA();
    const auto types = comp_details.selectedType();
    // With no type selected, family falls back to 0.
    const int family = types.isEmpty() ? 0 : types.at(0);
    Rept.reptnum = family == 0 ? REPDATA::PrintGENEmployer : REPDATA::PrintALEEmployer;
    return rept().DoReport(REPDATA::PrintMode);
}

bool DisplayPDF::PrintEmployee(int family)
{
    Rept = REPDATA();
    Rept.reptnum = family == 0 ? REPDATA::PrintGENEmployee : REPDATA::PrintALEEmployee;
    return rept().DoReport(REPDATA::PrintMode);
}
