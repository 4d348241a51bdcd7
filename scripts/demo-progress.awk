# The update's phase and percent, read from the wizard's trace log as it
# grows: prints one line, e.g. "writing unit 2 of 2: 47 %". The phase only
# moves forward (the port search lines come back after the switch to
# download mode). `blocks` is the package's number of 4 KiB blocks, `units`
# its number of units.
BEGIN { rank = 0; phase = "starting"; written = 0; unit = 0 }
function reach(r, text) { if (r >= rank) { rank = r; phase = text } }
/=+Flashmate start!/                      { reach(0, "starting") }
/HOST_DeviceManager: FindCommPort: enter/ { reach(1, "looking for the card") }
/HOST_MainControl: Check_Board: enter/   { reach(2, "reading the card's information") }
/HOST_MainControl: CheckPassword: enter/ { reach(3, "checking the service code") }
/HOST_MainControl: BackupUserInfo: enter/ { reach(4, "backing up the card's radio settings") }
/HOST_MainControl: DLD_Process: enter/   { reach(5, "switching the card to download mode") }
/DLD_Process: Downloading the [0-9]+th file/ {
  match($0, /the [0-9]+th/); unit = substr($0, RSTART + 4, RLENGTH - 6) + 0; reach(6, "writing")
}
/HOST_MainControl: DLD_WriteAppData: exit$/ { written++ }
/HOST_MainControl: DLD_Reset: enter/     { reach(7, "restarting the card") }
/HOST_MainControl: ResumeUserInfo: enter/ { reach(8, "restoring the card's radio settings") }
/=+Flashmate exit/                       { reach(9, "finished") }
END {
  if (phase == "writing") {
    percent = blocks > 0 ? int(100 * written / blocks) : 0
    if (percent > 100) percent = 100
    printf "writing unit %d of %d: %d %%\n", unit, units, percent
  } else {
    print phase
  }
}
