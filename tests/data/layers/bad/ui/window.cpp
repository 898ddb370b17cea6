// A window file including what lies below it: allowed.
#include "tank/chart.h"
#include "preview/page_store.h"
