// Settings and shared state: the one public header of src/settings.
#pragma once
#include "settings/backup_name.h"
#include "settings/helpers.h"
#include "settings/record.h"
#include "settings/store.h"
#include "settings/sysinfo.h"
