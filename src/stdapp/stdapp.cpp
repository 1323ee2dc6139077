#include "stdapp/stdapp.h"
