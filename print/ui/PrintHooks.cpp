#include "print/ui/PrintHooks.h"

#include "dashboard/AppDelegate.h"
#include "print/jobs/DisplayPDF.h"
#include "print/jobs/FormPrintJobs.h"

void installPrintHooks()
{
    FormPrintJobs::install();
    AppDelegate::hooks().printEmployer = [] { DisplayPDF().PrintEmployer(); };
    AppDelegate::hooks().printEmployee = [](int family) { DisplayPDF().PrintEmployee(family); };
}

void removePrintHooks()
{
    AppDelegate::hooks().printEmployer = nullptr;
    AppDelegate::hooks().printEmployee = nullptr;
}
