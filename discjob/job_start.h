// The start of a disc job, one implementation for the creator's job dialog
// and the burner's burn dialog: the order of job_start_order.h with the
// checks both make - the label and the folders it names, the writer, the
// disc in it (a DVD through DvdScribe, a CD through CdScribe) and the
// erase question - each saying what the program says. Making the folders
// ready is the program's own step, handed in.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "discjob/job_start_order.h"

// What each program says where the two differ.
struct JobStartTexts {
  const char* invalidLabelBox;  // the label holds a character a folder name cannot
  const char* noDvdWriterBox;   // no DVD writer in the list
  bool noDvdWriterLogged;       // the two log lines of a missing CD writer follow it
  const char* noDvdDiscLog;     // the DVD check refused the disc: this line,
  const char* noDvdDiscEnd;     // then this one
  const char* noCdDiscLog;      // the CD check refused the disc (then the tray opens and "Failed!")
  const char* eraseRefusedEnd;  // the line after "Aborted by user." when the erase is refused
  bool ejectWhenEraseRefused;   // a CD goes out when the user does not erase it
};

// The start asked for.
struct JobStartRequest {
  HWND owner = NULL;        // owns the boxes
  bool dvd = false;
  bool copy = false;        // the job's image exists: Start burns another copy
  std::string label;        // what the label edit holds
  std::string outputFolder; // ends with a backslash
  std::string tempFolder;   // the temporary folder the job folders must keep apart from; "" none
  int driveCount = 0;       // writers in the drive list
  int driveIndex = -1;      // the selected one (DVD: its row of the writer table)
  std::string driveText;    // its text (a CD writer's begins with its letter)
};

// The writers of a drive list (a combo box) into the request.
void TakeDriveList(HWND driveList, JobStartRequest* request);

// What a start found.
struct JobStart {
  JobStartOutcome outcome = kJobStartStopped;
  // For a new image: where it goes (output folder + label + "\") and the
  // label it and every copy of it are burned under.
  std::string discFolder;
  std::string label;
};

// Runs the start; prepareFolders is given the disc folder once the burn
// will go ahead (a new image only) and says why when it refuses. Every
// refusal has its box and log lines when this returns.
JobStart StartDiscJob(const JobStartRequest& request, const JobStartTexts& texts,
                      const std::function<void(const char*)>& log,
                      const std::function<bool(const std::string& discFolder)>& prepareFolders);

// The output folder exists or is made; else the box failText. For the
// folder step of either program.
bool MakeOutputFolder(const std::string& folder, HWND owner, const char* failText);

// Starts the erase of the CD in the selected writer; when it cannot start:
// "Failed to erase the disc.", the tray opened, "Failed!", and false.
bool StartCdEraseOrSay(const std::function<void(const char*)>& log);
