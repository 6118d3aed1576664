// Logs, run report and messages: the one public header of src/reporting.
#pragma once
#include "reporting/log.h"
#include "reporting/msgt.h"
#include "reporting/report.h"
