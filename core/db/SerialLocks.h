#pragma once

#include <QStringList>

class Transaction;

// Reserves the serials of several tables at once, as NextSerial does, without reading them:
// for a writer that takes many serials of these tables in one transaction and reads the
// maxima with its own rows. One statement.
void LockSerials(Transaction &tx, const QStringList &tables);
