// The command-line tool reaching the widgets.
#include "ui/user_dialogs.h"
