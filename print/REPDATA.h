#pragma once
// One print or file job: the report number says what is produced. The rest
// of the job record inherited from the payroll product is read by nothing and
// is left out.

struct REPDATA {
    enum : int {
        PrintGENEmployer = 0,
        PrintALEEmployer = 1,
        PrintGENEmployee = 4,
        PrintALEEmployee = 7,
        GENManifest = 10,
        GENMessageFile = 11,
        ALEManifest = 12,
        ALEMessageFile = 13,
    };
    static constexpr int PrintMode = 7;
    static constexpr int FileMode = 8;

    int reptnum = 0;
};
