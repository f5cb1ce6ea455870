#pragma once

#include "OptionFields.h"

#include <QMetaType>

// The options dialog's field as a column of the tests' data tables, declared once for the tests
// that share a build batch.
Q_DECLARE_METATYPE(TOptionField)
