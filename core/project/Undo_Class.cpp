// The undo lists; their behaviour comes with snapshot undo.
#include "project/Undo_Class.h"
