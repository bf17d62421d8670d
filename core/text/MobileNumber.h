#pragma once

#include <QString>

// How a mobile number for text messages shows while it is typed. A local mobile number is
// 11 digits starting "03": Plain (white) while it may still become one, Complete (light
// green) once it is one, Bad (light red) once it cannot be one. Fewer than 2 characters or
// more than 11 stay Plain.
enum class MobileNumberLook { Plain, Complete, Bad };
MobileNumberLook mobileNumberLook(const QString &number);
