#pragma once

namespace vellumo {

// ALSA's library prints its own errors on stderr each time a device fails to open ("ALSA lib
// confmisc.c:855:(parse_card) cannot find card '0'", eight lines a try). Once we have said
// there is no device, asking again every few seconds must not fill the user's session log:
// this turns those messages off for the process, if SDL has ALSA's library loaded. Safe to
// call more than once.
void SilenceAlsaMessages();

}  // namespace vellumo
