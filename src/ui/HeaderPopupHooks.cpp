// The header bars' popup hooks.
#include "src/ui/HeaderPopupHooks.h"

HeaderPopupHooks& HeaderPopupHooks::get() {
    static HeaderPopupHooks hooks;
    return hooks;
}
