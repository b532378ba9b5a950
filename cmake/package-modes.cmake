# Run by CPack before and after it packs (CPACK_PRE_BUILD_SCRIPTS, CPACK_POST_BUILD_SCRIPTS), so
# that the package's modes do not depend on the packager's umask: before, every folder of the
# staged tree is made 755 (CPack and the install create some with the umask's mode); after, the
# members of the .deb's own archive (its ar headers) get mode 644, as dpkg-deb writes them.

if(NOT CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE folders LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
  foreach(folder ${CPACK_TEMPORARY_DIRECTORY} ${folders})
    if(IS_DIRECTORY ${folder} AND NOT IS_SYMLINK ${folder})
      file(CHMOD ${folder} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  return()
endif()

# An ar archive: "!<arch>\n", then each member's 60-byte header (its mode in octal at bytes 40 to
# 47, its size at 48 to 57) and its bytes, padded to an even length.
foreach(package ${CPACK_PACKAGE_FILES})
  execute_process(COMMAND perl -e [[
    open(my $f, "+<", $ARGV[0]) or die "$ARGV[0]: $!";
    binmode $f;
    my ($at, $end) = (8, -s $f);
    while ($at < $end) {
      seek($f, $at, 0);
      read($f, my $header, 60) == 60 or die "$ARGV[0]: a cut ar header";
      my $size = substr($header, 48, 10) + 0;
      seek($f, $at + 40, 0);
      print $f sprintf("%-8s", "100644");
      $at += 60 + $size + $size % 2;
    }
    close($f) or die "$ARGV[0]: $!";
  ]] ${package} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
