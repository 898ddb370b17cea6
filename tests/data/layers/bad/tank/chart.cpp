// A tank file that reaches up into the windows.
#include "tank/chart.h"
#include "ui/U_Kelvane3.h"
