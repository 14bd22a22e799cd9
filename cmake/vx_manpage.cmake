# Writes the manual page vxhost.1 from vxhost's own help, so that the two
# never disagree: the program's help as the description, each command's
# help in a section of its own, the operators as `vxhost list` gives them.
# Usage: cmake -DVXHOST=<vxhost> -DVERSION=<version> -DOUT=<vxhost.1> -P vx_manpage.cmake

# Text as roff shows it verbatim in a no-fill block: backslashes and
# hyphens escaped, a line starting with a control character disarmed.
function(roff_text text out_var)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

function(vxhost_output out_var)
  execute_process(COMMAND ${VXHOST} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vxhost ${ARGN} failed (${status})")
  endif()
  roff_text("${text}" text)
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

vxhost_output(program --help)
set(page ".TH VXHOST 1 \"\" \"vxfx ${VERSION}\" \"User Commands\"
.SH NAME
vxhost \\- render video transitions and effects with the vxfx operators
.SH SYNOPSIS
.B vxhost
.I COMMAND
[options]
.SH DESCRIPTION
.nf
${program}.fi
.SH COMMANDS
")
foreach(command list info render demo)
  vxhost_output(help ${command} --help)
  string(APPEND page ".SS ${command}\n.nf\n${help}.fi\n")
endforeach()
vxhost_output(operators list)
string(APPEND page ".SH OPERATORS
.nf
${operators}.fi
.SH SEE ALSO
.BR melt (1),
.BR ffmpeg (1),
.BR gst\\-launch\\-1.0 (1);
/usr/share/doc/vxfx/README.md for the MLT module, the frei0r plug-ins, the
editors and the C library.
")
file(WRITE ${OUT} "${page}")
