// The dashboard's enrolment link: a page opened with "?enrol=CODE" enrols
// the device with the server the page came from, so that a tablet needs no
// typing (its keyboard does not open for the game's canvas).
#pragma once

namespace platform {
class App;
}

namespace hearing_web {

/// Hands the page's code, if it has one, to the server screen.
void TakeEnrolmentLink(platform::App& app);

}  // namespace hearing_web
