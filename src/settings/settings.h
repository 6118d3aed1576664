// Settings and shared state: the one public header of src/settings.
#pragma once
#include "settings/helpers.h"
#include "settings/record.h"
#include "settings/store.h"
#include "settings/sysinfo.h"
