#pragma once
// A run stopped (a kill, a power cut) between putting a company file in
// place and listing it leaves the file where no list names it: Rename,
// Move and Start New Year note in the list where the file is going before
// they touch it (AppDatabase::NotePendingListing), and the start looks at
// those notes before it opens the last database.

namespace dashboard {

// For each note whose file stands at its path unlisted while the file it
// came from is gone, asks whether to list it again and lists it (in one
// checked step, the entry it came from replaced); a note whose file is not
// there, or whose file the list already names truly, is dropped. Answers
// how many files were listed again.
int offerLostDatabases();

} // namespace dashboard
