# The kinematics tests read the demonstration machine and run its generator: they share
# its dimensions (tools/tripode_demo.h) and need the generator built first.
if(TARGET kinematics_tests)
  target_include_directories(kinematics_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools)
  if(TARGET generer_demo)
    add_dependencies(kinematics_tests generer_demo)
  endif()
endif()
