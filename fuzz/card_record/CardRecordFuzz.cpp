// Fuzz target: the stored text of a card record. Any text loads without crashing, and what a record
// writes back reads again to the same record.
#include "fuzz/FuzzSupport.h"
#include "src/data/Card.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    Card card(7);
    card.loadFromString(fuzz::text(data, size));
    const std::string written = card.toString();
    Card again(7);
    again.loadFromString(written);
    fuzz::check(again.toString() == written);
    return 0;
}
